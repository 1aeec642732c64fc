/*
 * Retrieves a configuration document from a file or a web address on a worker thread and hands the
 * text, or an error, to the completion it was given. The constructor restores the last activation
 * from the data folder and Keep writes a new one there; with an empty folder name both do nothing.
 * One worker exists at a time, and the destructor cancels and joins it.
 */
#include "platform/desktop_remote_config.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "platform/desktop_files.h"
#include "platform/desktop_http_fetch.h"

namespace platform {
namespace {

struct Body {
    bool ok = false;
    std::string text;
    std::string error;
};

Body ReadFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, {}, "cannot open " + path};
    // Asks for one byte more than allowed: with a cap of 4, reading 5 bytes proves the file too
    // large, while exactly 4 still passes.
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) return {false, {}, "larger than " + SizeText(maxBytes)};
    return {true, std::move(text), {}};
}

Body Download(const std::string& url, const RemoteFetchLimits& limits,
              const std::atomic<bool>& cancel) {
    HttpBody body = HttpGet(url, limits, cancel);
    return {body.ok, std::move(body.bytes), std::move(body.error)};
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(engine::MainThreadPoster post, std::string dataFolder,
                                         std::string source, RemoteFetchLimits limits)
    : DocumentRemoteConfig(std::move(post), std::move(source)),
      _dataFolder(std::move(dataFolder)),
      _limits(limits) {
    const std::filesystem::path path = std::filesystem::path(_dataFolder) / kFileName;
    std::error_code ec;
    // A missing file is an ordinary first run and stays silent; only a file that exists but cannot
    // be read or decoded is logged.
    if (_dataFolder.empty() || !std::filesystem::exists(path, ec)) return;
    const Body body = ReadFile(path.string(), _limits.maxBytes * 2);
    std::optional<SavedActivation> saved = body.ok ? DecodeActivation(body.text) : std::nullopt;
    if (!saved) {
        engine::Log::Warning(engine::Str(kFileName, " is unreadable: no earlier activation"));
        return;
    }
    Restore(std::move(*saved));
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    // The flag must be set before the join, or the destructor could wait for the fetch's whole
    // time limit.
    _cancel->store(true);
    if (_worker.joinable()) _worker.join();
}

void DesktopRemoteConfig::Retrieve(const std::string& source, TextCallback done) {
    // Assigning to a thread that is still joinable would end the program, so the previous fetch is
    // waited for first.
    if (_worker.joinable()) _worker.join();
    // The worker gets its own copies and a share of the cancel flag, and never touches this
    // object.
    _worker = std::thread([source, limits = _limits, cancel = _cancel, done = std::move(done)] {
        Body body = IsWebAddress(source) ? Download(source, limits, *cancel)
                                         : ReadFile(source, limits.maxBytes);
        done({body.ok, std::move(body.text), std::move(body.error)});
    });
}

void DesktopRemoteConfig::Keep(const SavedActivation& saved) {
    if (_dataFolder.empty()) return;
    const std::string path = (std::filesystem::path(_dataFolder) / kFileName).string();
    std::string error;
    if (!WriteFileAtomically(path, EncodeActivation(saved) + "\n", error)) engine::Log::Error(error);
}

}  // namespace platform
