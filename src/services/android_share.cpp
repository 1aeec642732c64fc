/*
 * Shares a text or a picture by looking up the bound engine's platform services again on each
 * call, so no service pointer is kept between calls. SaveScreenShot works out a path, captures the
 * frame into it and hands the path to ShareImage, which sends the text alone when no readable file
 * is there. Without a share sheet a share ends in a log line; without a data folder only the
 * picture is lost.
 */
#include "services/android_share.h"

#include <cstdio>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform_services.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

// Null both when no engine is bound and when the bound one has no services, so callers need a
// single check.
platform::PlatformServices* Services() {
    engine::Engine* e = EngineBinding::Bound();
    return e != nullptr ? platform::FindServices(*e) : nullptr;
}

// The device's intents when it can share, else nullptr with a log line.
platform::Intents* ShareSheet() {
    platform::PlatformServices* services = Services();
    // The order matters: each test guards the dereference in the next one.
    if (services == nullptr || !services->intents || !services->intents->CanShare()) {
        engine::Log::Info("No share sheet on this device: nothing shared");
        return nullptr;
    }
    // A borrowed pointer: the services keep ownership, so use it within the call and do not store
    // it.
    return services->intents.get();
}

bool FileExists(const std::string& path) {
    // Tests by opening the file for reading, so a file that exists but cannot be opened counts as
    // absent.
    return !path.empty() && std::ifstream(path, std::ios::binary).good();
}

}  // namespace

void AndroidShare::OnCreate() {
    Instance = this;
}

bool AndroidShare::CanShare() {
    platform::PlatformServices* services = Services();
    return services != nullptr && services->intents && services->intents->CanShare();
}

void AndroidShare::ShareText(const std::string& subject, const std::string& title,
                             const std::string& message) {
    platform::Intents* intents = ShareSheet();
    if (intents == nullptr) return;
    engine::Log::Info(engine::Str("Share text, subject \"", subject, "\", title \"", title, "\""));
    intents->ShareText(message);
}

void AndroidShare::ShareImage(const std::string& imageFileName, const std::string& subject,
                              const std::string& title, const std::string& message) {
    platform::Intents* intents = ShareSheet();
    if (intents == nullptr) return;
    engine::Log::Info(engine::Str("Share image, subject \"", subject, "\", title \"", title, "\""));
    const bool exists = FileExists(imageFileName);
    engine::Log::Info(engine::Str("File exist : ", exists ? "True" : "False"));
    // A picture that could not be written only drops the attachment.
    if (exists)
        intents->ShareImage(imageFileName, message);
    else
        intents->ShareText(message);
}

std::string AndroidShare::ScreenShotPath(const std::string& nameScreenShot) {
    platform::PlatformServices* services = Services();
    if (services == nullptr || !services->dataFolder) return "";
    const std::string folder = services->dataFolder->Path();
    // Without a data folder the picture would land wherever "/" is: write none.
    if (folder.empty()) return "";
    // With folder "/data/app" and name "myScreenShot" this gives "/data/app/myScreenShot.png"; the
    // name goes in as it is.
    return folder + "/" + nameScreenShot + ".png";
}

engine::Routine AndroidShare::TakeScreenShot() {
    // The wait must come first: the capture takes the frame drawn last, which before this point is
    // not the current one.
    co_await engine::WaitForEndOfFrame();
    SaveScreenShot(kScreenShotName);
}

void AndroidShare::SaveScreenShot(const std::string& nameScreenShot) {
    const std::string path = ScreenShotPath(nameScreenShot);
    platform::PlatformServices* services = Services();
    if (path.empty()) {
        engine::Log::Warning("No data folder: the screen picture is not written");
    } else if (services == nullptr || !services->screenCapture) {
        engine::Log::Warning("No screen capture here: the screen picture is not written");
    } else if (std::string error; !services->screenCapture->CaptureFrame(path, error)) {
        engine::Log::Warning("Screen picture not written: " + error);
        // The last capture must not go out as this one's picture.
        std::remove(path.c_str());
    }
    // The failure branches above reach this too. An empty path fails FileExists, so the message
    // then goes out as plain text.
    ShareImage(path, "Puzzle game", "", "Good game for relax");
}

}  // namespace lumora
