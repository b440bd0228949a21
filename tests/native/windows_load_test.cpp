/*
 * Windows only: loads tidewell_gamepad.dll the way a JVM does, with
 * LoadLibraryW, finds the eight functions by their undecorated names with
 * GetProcAddress, and drives the pretend controller's whole road through them.
 */
#include "exported_names.h"
#include "fake_jni.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

struct Library {
    jstring(JNICALL *start)(JNIEnv *, jclass);
    void(JNICALL *stop)(JNIEnv *, jclass);
    jint(JNICALL *poll)(JNIEnv *, jclass, jintArray);
    jstring(JNICALL *name)(JNIEnv *, jclass, jint);
    jint(JNICALL *pretend_plug)(JNIEnv *, jclass, jint, jint);
    void(JNICALL *pretend_unplug)(JNIEnv *, jclass);
    jboolean(JNICALL *pretend_axis)(JNIEnv *, jclass, jint, jint);
    jboolean(JNICALL *pretend_button)(JNIEnv *, jclass, jint, jboolean);
};

/* Looks up the export of one Java method, by the name javac's header gives it. */
template <typename Function>
void resolve(HMODULE module, const char *method, Function *function)
{
    const std::string suffix = std::string("_") + method;
    for (const char *name : EXPORTED_NAMES) {
        const std::string symbol = name;
        if (symbol.size() > suffix.size() &&
            symbol.compare(symbol.size() - suffix.size(), suffix.size(), suffix) == 0) {
            *function = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
            ASSERT_NE(*function, nullptr) << symbol << " is not exported under its undecorated name";
            return;
        }
    }
    FAIL() << "javac's header declares no native method " << method;
}

/* Polls until a poll returns nothing; the records, four ints each. */
std::vector<jint> drain(const Library &library, FakeJni &jni)
{
    std::vector<jint> all;
    for (int round = 0; round < 16; ++round) {
        FakeIntArray array;
        array.ints.assign(4 * 64, 0);
        jint count = library.poll(jni.env(), nullptr, jni.ref(array));
        if (count == 0) {
            break;
        }
        all.insert(all.end(), array.ints.begin(), array.ints.begin() + 4 * count);
    }
    return all;
}

TEST(WindowsLoad, ThePretendControllersRoadThroughLoadLibraryAndGetProcAddress)
{
    HMODULE module = LoadLibraryW(L"tidewell_gamepad.dll");
    ASSERT_NE(module, nullptr) << "LoadLibraryW failed with error " << GetLastError();
    Library library{};
    resolve(module, "start", &library.start);
    resolve(module, "stop", &library.stop);
    resolve(module, "poll", &library.poll);
    resolve(module, "name", &library.name);
    resolve(module, "pretendPlug", &library.pretend_plug);
    resolve(module, "pretendUnplug", &library.pretend_unplug);
    resolve(module, "pretendAxis", &library.pretend_axis);
    resolve(module, "pretendButton", &library.pretend_button);
    if (HasFatalFailure()) {
        return;
    }

    FakeJni jni;
    JNIEnv *env = jni.env();
    jstring error = library.start(env, nullptr);
    ASSERT_EQ(error, nullptr) << *FakeJni::text(error);

    jint id = library.pretend_plug(env, nullptr, 0x045e, 0x028e);
    ASSERT_NE(id, 0);
    std::vector<jint> added = drain(library, jni);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[0], 1);
    EXPECT_EQ(added[1], id);
    EXPECT_EQ(added[2], (0x045e << 16) | 0x028e);
    jstring name = library.name(env, nullptr, id);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*FakeJni::text(name), "Pretend controller");

    EXPECT_EQ(library.pretend_button(env, nullptr, 0, JNI_TRUE), JNI_TRUE);
    EXPECT_EQ(drain(library, jni), (std::vector<jint>{3, id, 0, 1}));
    EXPECT_EQ(library.pretend_button(env, nullptr, 0, JNI_FALSE), JNI_TRUE);
    EXPECT_EQ(drain(library, jni), (std::vector<jint>{3, id, 0, 0}));

    library.pretend_unplug(env, nullptr);
    EXPECT_EQ(drain(library, jni), (std::vector<jint>{2, id, 0, 0}));
    EXPECT_EQ(library.name(env, nullptr, id), nullptr);

    library.stop(env, nullptr);
    // stop() has shut SDL down, its threads with it; only then is the DLL
    // freed, and SDL3.dll, loaded for it alone, goes with it.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(L"SDL3.dll"), nullptr) << "SDL3.dll stayed loaded after FreeLibrary";
}

}  // namespace
