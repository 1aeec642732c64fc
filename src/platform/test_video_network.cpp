/*
 * Runs each placement through a cycle: Load draws a latency and an outcome, a timer marks the
 * placement loaded or schedules a retry, Show uses the load up, and Closed reports the result and
 * loads again. One video at most is up at a time, named by _showing. Results are posted to the
 * main-thread queue, so a caller's callback does not run inside Show.
 */
#include "platform/test_video_network.h"

#include <utility>

namespace platform {

TestVideoNetwork::TestVideoNetwork(TestAdConfig config)
    : _config(std::move(config)),
      _timers(_config.post, _config.now),
      _random(_config.seed),
      _placements{{kVideo, {}}, {kRewardedVideo, {}}} {}

TestVideoNetwork::~TestVideoNetwork() {
    // The creative's callbacks capture this object, so it must not stay on screen without it.
    if (_config.screen && _screenId != 0) _config.screen->Remove(_screenId);
}

void TestVideoNetwork::Initialize(const std::string& gameId, bool) {
    _gameId = gameId;
    // A second call updates the game id but starts no further loads.
    if (std::exchange(_initialized, true)) return;
    for (const auto& [id, placement] : _placements) Load(id);
}

void TestVideoNetwork::Load(const std::string& placementId) {
    Placement& placement = _placements[placementId];
    if (placement.loading || placement.loaded) return;
    placement.loading = true;
    ++_loads;
    // A draw of 0.5 between 0.3 and 1.2 s gives 0.3 + 0.5 * 0.9 = 0.75 s.
    const double latency =
        _config.minLatency + _random.Unit() * (_config.maxLatency - _config.minLatency);
    const bool fills = !_random.Fails(_config.profile);
    _timers.After(latency, [this, placementId, fills] {
        Placement& p = _placements[placementId];
        p.loading = false;
        if (fills) {
            p.loaded = true;
            return;
        }
        // The network tries again by itself; the game only ever asks whether it is ready.
        _timers.After(_config.retrySeconds, [this, placementId] { Load(placementId); });
    });
}

bool TestVideoNetwork::IsReady(const std::string& placementId) const {
    auto it = _placements.find(placementId);
    return it != _placements.end() && it->second.loaded;
}

bool TestVideoNetwork::HasContent(const std::string& placementId) const {
    return _placements.count(placementId) > 0;
}

bool TestVideoNetwork::Show(const std::string& placementId, FinishCallback finished) {
    // False means an unknown placement, and the callback is dropped; a known one that cannot show
    // returns true and reports Failed through the queue.
    if (!HasContent(placementId)) return false;
    if (!IsReady(placementId) || !_showing.empty()) {
        Finish(std::move(finished), FinishState::Failed);
        return true;
    }
    _placements[placementId].loaded = false;
    _showing = placementId;
    _finished = std::move(finished);
    _shownAt = _timers.Now();
    if (_config.screen) {
        const auto& campaigns = TestCampaigns();
        const TestCampaign& campaign = campaigns[_campaign++ % campaigns.size()];
        AdScreen::Creative c = TestCreative(campaign, _config.pictures);
        c.kind = AdScreen::Kind::Video;
        c.videoSeconds = _config.videoSeconds;
        c.rewarded = placementId == kRewardedVideo;
        c.closeAfter = 0;
        c.closed = [this] { Closed(); };
        c.clicked = [this, address = campaign.address] {
            if (_config.intents != nullptr) _config.intents->OpenAddress(address);
        };
        _screenId = _config.screen->Show(std::move(c));
    }
    return true;
}

void TestVideoNetwork::Closed() {
    if (_showing.empty()) return;
    // Clearing _showing first makes a repeated close do nothing.
    const std::string placement = std::exchange(_showing, {});
    // Watched to the end by the same clock the countdown reads, so "Video complete" on screen
    // always means Finished.
    const bool watched = _timers.Now() - _shownAt >= _config.videoSeconds;
    if (_config.screen && _screenId != 0) _config.screen->Remove(_screenId);
    _screenId = 0;
    Finish(std::exchange(_finished, nullptr),
           watched ? FinishState::Finished : FinishState::Skipped);
    Load(placement);
}

void TestVideoNetwork::Finish(FinishCallback finished, FinishState state) {
    if (!finished) return;
    _config.post.Post([finished = std::move(finished), state] { finished(state); });
}

}  // namespace platform
