/*
 * Fills a JNI function table with static functions that act on plain C++ objects, so that native
 * code can be called with an env that has no VM behind it. Each array write or read checks its
 * range first; a bad one is counted in the owning FakeJni and copies nothing, where a VM would
 * throw. Functions that count or store find that FakeJni from the env pointer alone. Strings made
 * here live as long as the FakeJni does.
 */
#include "fake_jni.h"

#include <cstring>

FakeJni::FakeJni()
{
    // Must come before the assignments, which it would otherwise wipe.
    std::memset(&functions_, 0, sizeof functions_);
    functions_.GetArrayLength = get_array_length;
    functions_.SetIntArrayRegion = set_int_array_region;
    functions_.GetIntArrayRegion = get_int_array_region;
    functions_.SetFloatArrayRegion = set_float_array_region;
    functions_.SetLongArrayRegion = set_long_array_region;
    functions_.NewStringUTF = new_string_utf;
    functions_.SetObjectArrayElement = set_object_array_element;
    functions_.GetDirectBufferAddress = get_direct_buffer_address;
    functions_.GetDirectBufferCapacity = get_direct_buffer_capacity;
    // The env points into this same object, so a FakeJni has to stay at its address while the env
    // is in use.
    holder_.env.functions = &functions_;
    holder_.owner = this;
}

FakeJni *FakeJni::self(JNIEnv *env)
{
    // Works because env is the first member of EnvHolder, so both share one address.
    return reinterpret_cast<EnvHolder *>(env)->owner;
}

jsize JNICALL FakeJni::get_array_length(JNIEnv *, jarray array)
{
    return reinterpret_cast<FakeArray *>(array)->length();
}

void JNICALL FakeJni::set_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize len,
                                           const jint *buf)
{
    FakeJni *fake = self(env);
    // Goes back through FakeArray first, since ref() made the reference from a FakeArray pointer.
    FakeIntArray *target = static_cast<FakeIntArray *>(reinterpret_cast<FakeArray *>(array));
    ++fake->set_int_array_region_calls;
    // Summed in 64 bits: start 2147483647 with len 1 gives 2147483648 and is refused, where a
    // 32-bit sum would overflow.
    jlong end = static_cast<jlong>(start) + len;
    if (start < 0 || len < 0 || end > static_cast<jlong>(target->ints.size())) {
        ++fake->out_of_bounds_writes;
        return;
    }
    std::memcpy(target->ints.data() + start, buf, sizeof(jint) * static_cast<size_t>(len));
}

void JNICALL FakeJni::get_int_array_region(JNIEnv *env, jintArray array, jsize start, jsize len, jint *buf)
{
    FakeJni *fake = self(env);
    FakeIntArray *source = static_cast<FakeIntArray *>(reinterpret_cast<FakeArray *>(array));
    jlong end = static_cast<jlong>(start) + len;
    if (start < 0 || len < 0 || end > static_cast<jlong>(source->ints.size())) {
        // buf keeps what it held before the call.
        ++fake->out_of_bounds_reads;
        return;
    }
    std::memcpy(buf, source->ints.data() + start, sizeof(jint) * static_cast<size_t>(len));
}

void JNICALL FakeJni::set_float_array_region(JNIEnv *env, jfloatArray array, jsize start, jsize len,
                                             const jfloat *buf)
{
    FakeJni *fake = self(env);
    FakeFloatArray *target = static_cast<FakeFloatArray *>(reinterpret_cast<FakeArray *>(array));
    jlong end = static_cast<jlong>(start) + len;
    if (start < 0 || len < 0 || end > static_cast<jlong>(target->floats.size())) {
        ++fake->out_of_bounds_writes;
        return;
    }
    std::memcpy(target->floats.data() + start, buf, sizeof(jfloat) * static_cast<size_t>(len));
}

void JNICALL FakeJni::set_long_array_region(JNIEnv *env, jlongArray array, jsize start, jsize len,
                                            const jlong *buf)
{
    FakeJni *fake = self(env);
    FakeLongArray *target = static_cast<FakeLongArray *>(reinterpret_cast<FakeArray *>(array));
    jlong end = static_cast<jlong>(start) + len;
    if (start < 0 || len < 0 || end > static_cast<jlong>(target->longs.size())) {
        ++fake->out_of_bounds_writes;
        return;
    }
    std::memcpy(target->longs.data() + start, buf, sizeof(jlong) * static_cast<size_t>(len));
}

jstring JNICALL FakeJni::new_string_utf(JNIEnv *env, const char *utf)
{
    FakeJni *fake = self(env);
    if (!utf) {
        ++fake->null_string_buffers;
    }
    // A null buffer still yields an empty string and a non-null reference. Growing a deque at its
    // end does not move its elements, so earlier references stay valid.
    fake->strings_.emplace_back(utf ? utf : "");
    return reinterpret_cast<jstring>(&fake->strings_.back());
}

void JNICALL FakeJni::set_object_array_element(JNIEnv *env, jobjectArray array, jsize index, jobject value)
{
    auto *target = static_cast<FakeObjectArray *>(reinterpret_cast<FakeArray *>(array));
    if (index < 0 || index >= target->length()) {
        ++self(env)->out_of_bounds_writes;
        return;
    }
    target->objects[static_cast<size_t>(index)] = value;
}

void *JNICALL FakeJni::get_direct_buffer_address(JNIEnv *, jobject buffer)
{
    return reinterpret_cast<FakeDirectBuffer *>(buffer)->storage.data();
}

jlong JNICALL FakeJni::get_direct_buffer_capacity(JNIEnv *, jobject buffer)
{
    // The size asked for, not the rounded storage: 10 bytes occupy two jlongs, 16 bytes, yet
    // report 10.
    return static_cast<jlong>(reinterpret_cast<FakeDirectBuffer *>(buffer)->bytes);
}
