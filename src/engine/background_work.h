// Work the game has started outside its frames and still waits on: a download, the remote
// configuration fetch, an ad load waiting on real time. Whoever starts such work holds a ticket
// until its result has been handled; the work is pending while any copy of the ticket lives and
// Done has not been called on one. The headless driver's `settle` runs frames until nothing is
// pending, so a script need not poll for a download.
//
//     engine::BackgroundWork::Ticket work = engine.Background().Begin("download");
//     downloads.Get(address, limit, [work](DownloadResult r) { Use(r); work.Done(); });
//
// Tickets may be copied into callbacks and dropped on any thread; they may outlive the engine.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class BackgroundWork {
    struct State;
    struct Entry;

  public:
    class Ticket {
      public:
        // A ticket for no work.
        Ticket() = default;
        // Ends the work for every copy; later calls do nothing.
        void Done() const;

      private:
        friend class BackgroundWork;
        explicit Ticket(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}
        std::shared_ptr<Entry> _entry;
    };

    BackgroundWork();

    // Work of the kind `name` is under way until the ticket is done or its last copy is gone.
    [[nodiscard]] Ticket Begin(std::string name);
    // The kinds of work pending now, each once, in name order.
    [[nodiscard]] std::vector<std::string> Pending() const;
    // How many pieces of work of the kind `name` are pending.
    [[nodiscard]] std::size_t Count(const std::string& name) const;
    [[nodiscard]] bool Idle() const;

  private:
    std::shared_ptr<State> _state;
};

}  // namespace engine
