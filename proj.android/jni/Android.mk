# ndk-build file of libdovrakel.so: the engine, the game and the natives the Java host calls.
# The phone build: pictures through stb_image, text through FreeType, drawing through OpenGL ES 2,
# and no SDL. It expects FreeType, Box2D 2.4, TinyXML-2 and curl as NDK modules on NDK_MODULE_PATH
# (each with its own Android.mk), and stb's headers as STB_INCLUDE/stb/*.h (default: $(ROOT)/third_party).
# It has not been built on the development machine, which has no NDK.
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
    $(wildcard $(ROOT)/engine/platform/*.cpp) \
    $(wildcard $(ROOT)/Classes/*/*.cpp)
# The desktop's SDL backends and codecs stay out.
DOVRAKEL_SOURCES := $(filter-out $(ROOT)/engine/platform/sdl/%,$(DOVRAKEL_SOURCES))
LOCAL_SRC_FILES := $(patsubst $(LOCAL_PATH)/%,%,$(DOVRAKEL_SOURCES))

STB_INCLUDE ?= $(ROOT)/third_party
LOCAL_C_INCLUDES := $(ROOT)/engine/include $(ROOT)/engine $(ROOT)/Classes $(STB_INCLUDE)
LOCAL_CFLAGS := -DDOVRAKEL_PHONE_BUILD
LOCAL_CPP_FEATURES := rtti exceptions
LOCAL_STATIC_LIBRARIES := freetype_static box2d_static tinyxml2_static curl_static
LOCAL_LDLIBS := -lGLESv2 -lEGL -llog -landroid

include $(BUILD_SHARED_LIBRARY)

$(call import-module,freetype)
$(call import-module,box2d)
$(call import-module,tinyxml2)
$(call import-module,curl)
