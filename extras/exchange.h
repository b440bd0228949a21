/*
 * The exchange: memory the Java side shares once (three direct buffers, of
 * ints, floats and longs) and reads in place after a call, so that a call
 * hands back what it read without the VM's array functions, each of which
 * changes the thread's state in the VM and costs more than the copy.
 * Every call that writes it is made under the Java side's one lock, which
 * the Java side holds until it has read what the call wrote.
 */
#pragma once

#include <jni.h>

/* Where a call may write, or null when the Java side has not shared room for
 * that many values (the call then answers as it does for arrays it cannot
 * use, or asks for more). */
jint *exchange_ints(jint count);
float *exchange_floats(jint count);
jlong *exchange_longs(jint count);
