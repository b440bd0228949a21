/*
 * The exchange (see exchange.h): the Java side allocates the buffers and
 * shares them again whenever it grows one; each stays alive while shared, as
 * ExtrasNatives keeps it.
 */
#include "exchange.h"

#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"

struct Shared {
    void *address;
    jlong bytes;
};

static Shared shared_ints;
static Shared shared_floats;
static Shared shared_longs;

static Shared share(JNIEnv *env, jobject buffer)
{
    Shared shared = {NULL, 0};
    if (buffer) {
        shared.address = env->GetDirectBufferAddress(buffer);
        shared.bytes = shared.address ? env->GetDirectBufferCapacity(buffer) : 0;
    }
    return shared;
}

static void *room(const Shared *shared, jint count, jlong size)
{
    return count >= 0 && (jlong)count * size <= shared->bytes ? shared->address : NULL;
}

jint *exchange_ints(jint count)
{
    return (jint *)room(&shared_ints, count, sizeof(jint));
}

float *exchange_floats(jint count)
{
    return (float *)room(&shared_floats, count, sizeof(float));
}

jlong *exchange_longs(jint count)
{
    return (jlong *)room(&shared_longs, count, sizeof(jlong));
}

/* Three direct ByteBuffers (their capacities are in bytes), which the Java
 * side reads as int, float and long buffers in the machine's byte order. */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(JNIEnv *env, jclass, jobject ints,
                                                                                jobject floats, jobject longs)
{
    shared_ints = share(env, ints);
    shared_floats = share(env, floats);
    shared_longs = share(env, longs);
    return shared_ints.address && shared_floats.address && shared_longs.address ? JNI_TRUE : JNI_FALSE;
}
