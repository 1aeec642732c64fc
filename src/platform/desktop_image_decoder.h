// The desktop's picture check: downloaded bytes are decoded by libpng (PNG) or libjpeg-turbo
// (JPEG), both maintained and hardened against hostile files. The size comes from the header
// first and is checked against the cap before any pixel buffer is made, so a header that claims
// 60000 x 60000 costs nothing; then the whole picture is decoded, which proves it is whole
// (a truncated or damaged file fails, and so does a JPEG that libjpeg can only repair with a
// warning). Anything else is refused with the reason. The pixels are thrown away: the drawing
// backend loads the kept file itself. Given the main thread's poster, CheckLater runs the checks
// one at a time on a worker thread of its own, started by the first, and posts each answer.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/desktop_worker_jobs.h"
#include "platform/image_decoder.h"

namespace platform {

class DesktopImageDecoder : public ImageDecoder {
  public:
    // Scans of a progressive JPEG at most: a file can ask for thousands, each a pass over the
    // whole picture.
    static constexpr int kMaxJpegScans = 100;

    // Without a poster, CheckLater checks within the call.
    DesktopImageDecoder() : _answers(engine::MainThreadPoster()) {}
    explicit DesktopImageDecoder(engine::MainThreadPoster post) : _answers(std::move(post)) {}
    // Drops the checks not yet done; no answer is handed over after it.
    ~DesktopImageDecoder() override;
    DesktopImageDecoder(const DesktopImageDecoder&) = delete;
    DesktopImageDecoder& operator=(const DesktopImageDecoder&) = delete;

    [[nodiscard]] std::optional<ImageInfo> Check(std::span<const std::uint8_t> bytes,
                                                 std::string& error) const override;
    void CheckLater(std::vector<std::uint8_t> bytes, CheckDone done) override;

  private:
    struct Job {
        std::uint64_t id;
        std::vector<std::uint8_t> bytes;
    };

    void Work();

    JobQueue<Job> _jobs;
    std::thread _worker;
    PostedAnswers<ImageCheck> _answers;
};

}  // namespace platform
