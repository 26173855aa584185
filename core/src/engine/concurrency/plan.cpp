/*
 * Dropping a plan undoes and releases what planning did: an uncommitted plan lowers its raised
 * flags newest first, and each reader listed by room_in has its room dropped, committed or not.
 */
#include "engine/concurrency/plan.h"

#include <algorithm>

#include "engine/entities/reader.h"

namespace ZORVEX::engine {

Plan::~Plan() {
    if (!committed_)
        for (auto it = raised_.rbegin(); it != raised_.rend(); ++it) **it = false;
    for (ReaderImpl* r : readers_) r->history_.drop_room();
}

void Plan::room_in(ReaderImpl& reader) {
    // Listed once, so drop_room runs once per reader however often room is made there.
    if (std::find(readers_.begin(), readers_.end(), &reader) == readers_.end()) readers_.push_back(&reader);
}

void Plan::raise_flag(bool& flag) {
    // A flag already up is not recorded, so an uncommitted plan never lowers a flag it did not
    // raise.
    if (flag) return;
    raised_.push_back(&flag);
    flag = true;
}

void Plan::then(std::function<void()> step) { steps_.push_back(std::move(step)); }

void Plan::commit() noexcept {
    committed_ = true;
    for (auto& step : steps_) step();
}

}  // namespace ZORVEX::engine
