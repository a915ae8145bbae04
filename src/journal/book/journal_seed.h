#pragma once
// What a found seed hands the journal, and what a plant offers the journal's page buttons. The seeds and
// plants themselves live elsewhere; the journal needs only these.
#include <string>

#include "engine/scene/event_list.h"

namespace kavel {

/// A seed just picked up, as the journal keeps it. The seed's object is destroyed as soon as it is
/// collected, long before its pop-up card has flown into the journal button, so the journal holds its own
/// copy of everything it needs from the seed.
struct NewSeed {
  std::string seedName;   ///< the seed's name, and its key on the seed-name page
  std::string sprite;     ///< content key of its picture; empty: none
  EventList<> onCollect;  ///< the seed's own list, run once the name has been written in (bound calls only)
};

/// A plant that a journal page button can choose for planting.
class JournalPlant {
 public:
  virtual ~JournalPlant() = default;
  virtual void TriggerFromJournalButton() = 0;
};

}  // namespace kavel
