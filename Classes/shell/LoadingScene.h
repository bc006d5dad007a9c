// The first scene: shows the logo for a second, installs and merges the save documents, asks for
// the remote setting, preloads every picture, sheet and sound behind a progress bar, then hands
// over to the main menu.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/HttpClient.h"
#include "engine/scene/Scene.h"

namespace engine {
class ProgressTimer;
class Texture2D;
}  // namespace engine

class LoadingScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static LoadingScene* create();
    bool init() override;
    ~LoadingScene() override;

    /// The load step, run once the logo has been shown and the host has reported a folder that can
    /// be used.
    void loadImages(float dt);
    /// One queued picture arrived (null when it is missing from the package).
    void imageLoaded(engine::Texture2D* texture);
    void setprocess(int loaded);
    void YoumiStart();
    void onHttpRequestCompleted(engine::HttpClient& sender, const engine::HttpResponse& response);

    bool isFileExist(const std::string& name);
    void saveFileas(const std::string& name);
    void CopyParToTemp();

    int loadedCount = 0;
    int requestedCount = 0;
    engine::ProgressTimer* progressBar = nullptr;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool loaded_ = false;
    bool left_ = false;
};

/// The URL of the remote setting; the build's setting unless replaced (tests use a local server).
std::string remoteSettingsUrl();
void setRemoteSettingsUrl(const std::string& url);
