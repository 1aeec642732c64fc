/*
 * Appends each reported event to a file as one line of JSON, opening the file at the first report
 * and keeping it open between reports. A report builds its line, makes sure the file is open,
 * moves a full file aside and then writes. Failures are logged and the event is dropped, so the
 * caller learns nothing of them.
 */
#include "platform/desktop_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/log.h"

namespace platform {
namespace {

using json = nlohmann::ordered_json;

// A write may take only part of the bytes or be interrupted by a signal, so it goes on from where
// it stopped. A result of 0 counts as failure, which keeps the loop from spinning without
// progress.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(std::string dataFolder, std::size_t maxBytes,
                                   std::function<long long()> now)
    : _folder(std::move(dataFolder)), _maxBytes(maxBytes), _now(std::move(now)) {
    if (!_now)
        _now = [] {
            using namespace std::chrono;
            return static_cast<long long>(
                duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
        };
}

DesktopAnalytics::~DesktopAnalytics() {
    Close();
}

std::string DesktopAnalytics::Line(const AnalyticsEvent& event, long long unixSeconds) {
    json line = json::object();
    line["t"] = unixSeconds;
    line["name"] = event.name;
    if (!event.params.empty()) {
        json params = json::object();
        // Parameters are set by name, so when a name is given twice the later value wins.
        for (const AnalyticsParam& p : event.params)
            params[p.name] = AnalyticsValueJson<json>(p.value);
        line["params"] = std::move(params);
    }
    // No indent keeps the event on one line, as breaks inside strings are escaped. Invalid UTF-8
    // is replaced, where the default handler would throw.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool DesktopAnalytics::Open() {
    if (_fd >= 0) return true;
    // A failed open is remembered, so the error is logged once and later events are dropped
    // without another try.
    if (_failed || _folder.empty()) return false;
    const std::string path = (std::filesystem::path(_folder) / kFileName).string();
    // Opened for reading as well, because the check of the last byte below needs it.
    _fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) {
        _failed = true;
        engine::Log::Error("Cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(_fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        if (::pread(_fd, &last, 1, st.st_size - 1) == 1 && last != '\n') (void)WriteAll(_fd, "\n");
    }
    return true;
}

void DesktopAnalytics::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

void DesktopAnalytics::Report(AnalyticsEvent event) {
    const std::string line = Line(event, _now()) + "\n";
    if (!Open()) return;
    struct stat st {};
    // A file that would end exactly at the limit stays: with a limit of 100, 80 + 20 bytes fit and
    // 80 + 21 rotate. An empty file is never rotated, so a line longer than the limit is still
    // written.
    if (::fstat(_fd, &st) == 0 && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) + line.size() > _maxBytes) {
        // The descriptor would follow the file to its new name, so it is closed first and the
        // reopening creates a fresh file. If the rename fails, the same file is reopened and grows
        // past the limit.
        Close();
        std::error_code ec;
        const std::filesystem::path folder(_folder);
        std::filesystem::rename(folder / kFileName, folder / kOlderFileName, ec);
        if (ec) engine::Log::Warning("Cannot rotate the analytics file: " + ec.message());
        if (!Open()) return;
    }
    if (!WriteAll(_fd, line)) engine::Log::Error("Cannot append to the analytics file");
}

}  // namespace platform
