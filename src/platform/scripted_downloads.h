// Downloads for tests and the driver: the test says what each address serves (bytes or an
// error); unknown addresses fail with "not found". Results arrive at the next drain of the
// main-thread queue, in request order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/downloads.h"

namespace platform {

class ScriptedDownloads : public Downloads {
  public:
    explicit ScriptedDownloads(engine::MainThreadPoster post);

    void Get(const std::string& address, std::size_t maxBytes, Callback done) override;

    void Serve(const std::string& address, std::vector<std::uint8_t> bytes);
    void Fail(const std::string& address, std::string error);
    // Addresses asked for, oldest first.
    const std::vector<std::string>& Requests() const { return _requests; }

  private:
    engine::MainThreadPoster _post;
    std::map<std::string, DownloadResult> _served;
    std::vector<std::string> _requests;
};

}  // namespace platform
