// The tasks screen over the placeholder package with both documents installed in a fresh
// writable folder, as the loading screen leaves them; helpers to change the files before the
// screen is built and to read what it shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"
#include "support/GameTest.h"
#include "support/Headless.h"
#include "support/TempDir.h"
#include "tasks/TaskAchieveLayer.h"

namespace task_screen_testing {

inline constexpr float W = 1280, H = 720;

using savestore::child;
using savestore::Element;

/// What a label shows and where it stands.
struct Shown {
    std::string text;
    engine::Vec2 at;
};

class TaskScreenTest : public testing_support::PackagedGameTest {
protected:
    void SetUp() override {
        PackagedGameTest::SetUp();
        testing_support::keepServiceLogs();
        XMLRources = data.path();
        ASSERT_TRUE(savestore::installAndMergeDocuments());
    }

    std::string path(const char* name) const { return data.file(name); }

    /// Loads a document of the writable folder, lets `change` edit its root and saves it.
    void edit(const char* name, const std::function<void(Element* root)>& change) {
        savestore::Document document;
        ASSERT_TRUE(savestore::loadDocument(document, path(name)));
        change(document.RootElement());
        ASSERT_TRUE(savestore::saveDocument(document, path(name)));
    }
    void setTotal(const char* key, int value) {
        edit(kSaveFileName,
             [&](Element* root) { savestore::writeNumber(child(child(root, "TotalSingle"), key), value); });
    }
    /// Marks the tasks of the save file at the given positions completed and the others open,
    /// or the other way round.
    void markTasks(const std::vector<int>& positions, bool completed) {
        edit(kSaveFileName, [&](Element* root) {
            int position = 0;
            for (Element* t = child(child(root, "RWTX"), "task"); t;
                 t = t->NextSiblingElement("task"), ++position) {
                const bool listed =
                    std::find(positions.begin(), positions.end(), position) != positions.end();
                savestore::setAttributeText(t, "isHav", listed == completed ? "true" : "false");
            }
        });
    }

    /// Builds the screen and runs it (one frame: it has entered).
    TaskAchieveLayer* open() {
        engine::Scene* scene = TaskAchieveLayer::scene();
        EXPECT_NE(scene, nullptr);
        if (!scene || scene->children().empty()) return nullptr;
        auto* layer = dynamic_cast<TaskAchieveLayer*>(scene->children().front());
        testing_support::runScene(scene);
        return layer;
    }

    static std::vector<Shown> labels(const engine::Node* parent) {
        std::vector<Shown> out;
        for (engine::Node* n : parent->children())
            if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back({l->string(), l->position()});
        return out;
    }
    /// The picture of each sprite child, with its position.
    static std::vector<Shown> pictures(const engine::Node* parent) {
        std::vector<Shown> out;
        for (engine::Node* n : parent->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(n))
                out.push_back({s->texture() ? s->texture()->key() : std::string(), s->position()});
        return out;
    }
    /// The text of the label at the point, "<none>" when there is none.
    static std::string labelAt(const engine::Node* parent, engine::Vec2 at) {
        for (const Shown& s : labels(parent))
            if (std::abs(s.at.x - at.x) < 0.5f && std::abs(s.at.y - at.y) < 0.5f) return s.text;
        return "<none>";
    }
    static std::string pictureAt(const engine::Node* parent, engine::Vec2 at) {
        for (const Shown& s : pictures(parent))
            if (std::abs(s.at.x - at.x) < 0.5f && std::abs(s.at.y - at.y) < 0.5f) return s.text;
        return "<none>";
    }

    testing_support::TempDir data;
    AppDelegate app;
};

}  // namespace task_screen_testing
