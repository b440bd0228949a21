/*
 * A JNI environment for calling the library without a VM.
 *
 * Its function table holds only GetArrayLength, SetIntArrayRegion and
 * NewStringUTF, the main library's callbacks, and GetIntArrayRegion,
 * SetFloatArrayRegion, SetLongArrayRegion, SetObjectArrayElement,
 * GetDirectBufferAddress and GetDirectBufferCapacity, which the extras
 * library also uses; every other entry
 * is null, so any other JNI use crashes the test. Arrays and strings are plain C++ objects whose addresses stand in for
 * the references.
 */
#pragma once

#include <jni.h>

#include <deque>
#include <string>
#include <vector>

/* What every array reference of the fake environment points at. */
struct FakeArray {
    virtual ~FakeArray() = default;
    virtual jsize length() const = 0;
};

struct FakeIntArray : FakeArray {
    std::vector<jint> ints;
    jsize length() const override { return static_cast<jsize>(ints.size()); }
};

struct FakeFloatArray : FakeArray {
    std::vector<jfloat> floats;
    jsize length() const override { return static_cast<jsize>(floats.size()); }
};

struct FakeLongArray : FakeArray {
    std::vector<jlong> longs;
    jsize length() const override { return static_cast<jsize>(longs.size()); }
};

struct FakeObjectArray : FakeArray {
    std::vector<jobject> objects;
    jsize length() const override { return static_cast<jsize>(objects.size()); }
};

/* A direct ByteBuffer: its bytes, aligned for any element. */
struct FakeDirectBuffer {
    explicit FakeDirectBuffer(size_t bytes) : storage((bytes + sizeof(jlong) - 1) / sizeof(jlong)), bytes(bytes) {}
    std::vector<jlong> storage;
    size_t bytes;
    template <typename T> T *as() { return reinterpret_cast<T *>(storage.data()); }
};

/* The extras library's exchange, of as many ints, floats and longs as the
 * Java side shares. */
struct FakeExchange {
    FakeExchange(size_t ints, size_t floats, size_t longs)
        : ints(ints * sizeof(jint)), floats(floats * sizeof(jfloat)), longs(longs * sizeof(jlong))
    {
    }
    FakeDirectBuffer ints;
    FakeDirectBuffer floats;
    FakeDirectBuffer longs;
};

class FakeJni {
public:
    FakeJni();
    FakeJni(const FakeJni &) = delete;
    FakeJni &operator=(const FakeJni &) = delete;

    JNIEnv *env() { return &holder_.env; }

    jintArray ref(FakeIntArray &array) { return reinterpret_cast<jintArray>(static_cast<FakeArray *>(&array)); }
    jfloatArray ref(FakeFloatArray &array)
    {
        return reinterpret_cast<jfloatArray>(static_cast<FakeArray *>(&array));
    }

    jlongArray ref(FakeLongArray &array) { return reinterpret_cast<jlongArray>(static_cast<FakeArray *>(&array)); }

    jobject ref(FakeDirectBuffer &buffer) { return reinterpret_cast<jobject>(&buffer); }

    jobjectArray ref(FakeObjectArray &array)
    {
        return reinterpret_cast<jobjectArray>(static_cast<FakeArray *>(&array));
    }

    /* The text of a string returned by the library; null stays null. */
    static const std::string *text(jstring string)
    {
        return reinterpret_cast<const std::string *>(string);
    }

    /* Writes that would have gone past an array's end (and were refused). */
    int out_of_bounds_writes = 0;
    /* NewStringUTF calls given a null buffer. */
    int null_string_buffers = 0;
    int set_int_array_region_calls = 0;
    /* Reads that would have gone past an array's end (and were refused). */
    int out_of_bounds_reads = 0;

private:
    static FakeJni *self(JNIEnv *env);
    static jsize JNICALL get_array_length(JNIEnv *env, jarray array);
    static void JNICALL set_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize len,
                                             const jint *buf);
    static void JNICALL get_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize len,
                                             jint *buf);
    static void JNICALL set_float_array_region(JNIEnv *env, jfloatArray array, jsize start, jsize len,
                                               const jfloat *buf);
    static void JNICALL set_long_array_region(JNIEnv *env, jlongArray array, jsize start, jsize len,
                                              const jlong *buf);
    static jstring JNICALL new_string_utf(JNIEnv *env, const char *utf);
    static void JNICALL set_object_array_element(JNIEnv *env, jobjectArray array, jsize index, jobject value);
    static void *JNICALL get_direct_buffer_address(JNIEnv *env, jobject buffer);
    static jlong JNICALL get_direct_buffer_capacity(JNIEnv *env, jobject buffer);

    /* The library's JNIEnv* points here and leads back to the owner. */
    struct EnvHolder {
        JNIEnv env;
        FakeJni *owner;
    };

    EnvHolder holder_;
    JNINativeInterface_ functions_;
    std::deque<std::string> strings_;
};
