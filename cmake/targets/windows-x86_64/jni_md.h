/*
 * The JNI types and linkage for 64-bit Windows, in place of the jni_md.h of
 * the JDK that builds the library (a Linux JDK's marks exports for ELF, which
 * exports nothing from a DLL). From the platform's facts: LLP64, where long is
 * 32 bits; functions are exported with dllexport; JNICALL is __stdcall, which
 * x86-64 compilers accept and ignore, so names stay undecorated.
 */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
