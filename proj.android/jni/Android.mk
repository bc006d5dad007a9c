# ndk-build file of libdovrakel.so: the engine, the game and the natives the Java host calls.
# It expects SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, Box2D 2.4, TinyXML-2 and curl as NDK modules on
# NDK_MODULE_PATH (each with its own Android.mk). It has not been built on the development machine.
LOCAL_PATH := $(call my-dir)
ROOT := $(LOCAL_PATH)/../..

include $(CLEAR_VARS)
LOCAL_MODULE := dovrakel
LOCAL_MODULE_FILENAME := libdovrakel

# Paths relative to LOCAL_PATH, as ndk-build wants them.
DOVRAKEL_SOURCES := \
    $(wildcard $(LOCAL_PATH)/*.cpp) \
    $(wildcard $(ROOT)/engine/core/*.cpp) \
    $(wildcard $(ROOT)/engine/scene/*.cpp) \
    $(wildcard $(ROOT)/engine/actions/*.cpp) \
    $(wildcard $(ROOT)/engine/resources/*.cpp) \
    $(wildcard $(ROOT)/engine/ui/*.cpp) \
    $(wildcard $(ROOT)/engine/platform/*/*.cpp) \
    $(wildcard $(ROOT)/Classes/*/*.cpp)
LOCAL_SRC_FILES := $(patsubst $(LOCAL_PATH)/%,%,$(DOVRAKEL_SOURCES))

LOCAL_C_INCLUDES := $(ROOT)/engine/include $(ROOT)/engine $(ROOT)/Classes
LOCAL_CPP_FEATURES := rtti exceptions
LOCAL_STATIC_LIBRARIES := box2d_static tinyxml2_static curl_static
LOCAL_SHARED_LIBRARIES := SDL2 SDL2_image SDL2_ttf SDL2_mixer
LOCAL_LDLIBS := -llog -landroid

include $(BUILD_SHARED_LIBRARY)

$(call import-module,SDL2)
$(call import-module,SDL2_image)
$(call import-module,SDL2_ttf)
$(call import-module,SDL2_mixer)
$(call import-module,box2d)
$(call import-module,tinyxml2)
$(call import-module,curl)
