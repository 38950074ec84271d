/*
 * Makes one deed at a time happen in a test world on behalf of its idle bot nations. Act picks a
 * bot and a kind of deed at random and hands them to Try, and the first handler that succeeds ends
 * the search. The handlers change the WorldDescription directly and only describe the result in a
 * Deed; Act alone stamps the event, adds it to the history, logs it and sends the news. OnTimer
 * drives this for a running world, while WritePast runs the same path with announcing off and
 * earlier times.
 */
#include "WorldLife.h"

#include <algorithm>
#include <iterator>

#include "AttackRequests.h"
#include "History.h"
#include "Market.h"
#include "Protocol.h"
#include "WorldRequests.h"
#include "WorldServer.h"

namespace testworld {
namespace {

constexpr int kMostBotCells = 10;    // a bot settles no further
constexpr int kMostBotOffers = 3;    // open market offers of one bot
constexpr int kMilestoneCells = 5;   // every fifth cell is an achievement
constexpr std::uint16_t kNewsSeconds = 60;
constexpr std::int32_t kPastSeconds = 3600;

const char* const kLetters[] = {
    "Greetings from %s! Our merchants buy iron and copper at a fair price.",
    "%s wishes your people a good harvest.",
    "The roads between our lands are safe; %s keeps the peace.",
    "%s has goods on the market. Have a look before the others do.",
};

// Plain text replacement of the first %s only; a pattern without one comes back unchanged, and a
// percent sign in the name has no special meaning.
std::string Format(const char* pattern, const std::string& name) {
  std::string text = pattern;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// The result points into world.accounts and is null for a nation without an account, so Buy and
// Offer give up for such a bot.
const Account* AccountOf(const WorldDescription& world, std::uint16_t nation) {
  for (const Account& account : world.accounts) {
    if (account.nation == nation) return &account;
  }
  return nullptr;
}

// What one unit is worth, x 100 as the market's prices: a resource its points when converted,
// an item half as much again as it costs to build, food a point.
std::int32_t FairPrice(const WorldDescription& world, std::uint8_t kind, std::uint8_t goods) {
  if (kind == MK_FOOD) return 100;
  if (kind == MK_RESOURCE) {
    for (const ResourceDef& resource : world.resources) {
      if (resource.id == goods) return resource.value * 100;
    }
  }
  if (kind == MK_ITEM) {
    for (const ItemDef& item : world.items) {
      // An item that costs 20 gives 3000, which is 30 points a unit: 20 and half as much again.
      if (item.id == goods) return item.cost * 150;
    }
  }
  // Zero stands for goods the rules do not know, and Buy passes over orders with that worth.
  return 0;
}

// Each need must be met by a known science of at least the needed level. An empty list of needs
// counts as met, so callers that want to leave out such entries test for emptiness themselves.
bool Knows(const std::vector<ScienceLevel>& known, const std::vector<Requirement>& needs) {
  return std::all_of(needs.begin(), needs.end(), [&](const Requirement& need) {
    return std::any_of(known.begin(), known.end(),
                       [&](const ScienceLevel& s) { return s.science == need.science && s.level >= need.level; });
  });
}

}  // namespace

// The period is raised to at least 1, because OnTimer draws its first delay from 1 up to the
// period and a range with its ends swapped is not allowed.
WorldLife::WorldLife(WorldServer& server, std::uint32_t seed, std::uint32_t periodMs)
    : m_server(server), m_random(seed), m_periodMs(std::max<std::uint32_t>(periodMs, 1)) {}

// Requires low <= high. Callers that pick from a list therefore check that it is not empty before
// they pass size - 1.
int WorldLife::Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

// Oldest deed first, so that the history grows in time order. With 4 deeds the times are 3600,
// 2700, 1800 and 900 seconds before now. A deed that cannot be done just leaves its time unused.
void WorldLife::WritePast(int deeds) {
  const std::int32_t now = m_server.WorldTime();
  for (int i = 0; i < deeds; ++i) Act(now - kPastSeconds + kPastSeconds * i / std::max(deeds, 1), false);
}

bool WorldLife::Act() { return Act(m_server.WorldTime(), true); }

void WorldLife::OnTimer(plat::Tick now) {
  // The first call only sets a due time, at a random point within one period, and so does no deed
  // itself.
  if (!m_due) m_due = now + static_cast<plat::Tick>(Random(1, static_cast<int>(m_periodMs)));
  if (plat::TickDiff(*m_due, now) > 0) return;
  Act();
  // From half to one and a half periods: a period of 1000 ms gives 500 to 1500, 1000 on average.
  // The delay counts from now and not from the missed due time, so a late timer does not bring a
  // burst of deeds to catch up.
  m_due = now + static_cast<plat::Tick>(Random(static_cast<int>(m_periodMs / 2), static_cast<int>(m_periodMs * 3 / 2)));
}

// Worked out afresh for each deed, as a player may have taken over or left a bot nation in
// between.
std::vector<std::uint16_t> WorldLife::IdleBots() const {
  std::vector<std::uint16_t> bots;
  for (const Nation& nation : m_server.World().nations) {
    if (nation.bot && !nation.destroyed && m_server.PeersOf(nation.id).empty()) bots.push_back(nation.id);
  }
  return bots;
}

// Goes on to the next kind, and then to the next bot, only while nothing has succeeded. Without
// announce nothing is sent to players, but history and log are still written.
bool WorldLife::Act(std::int32_t time, bool announce) {
  std::vector<std::uint16_t> bots = IdleBots();
  // Without the shuffle the first idle bot in the nation list would do the deeds each time.
  std::shuffle(bots.begin(), bots.end(), m_random);
  WorldDescription& world = m_server.World();
  for (std::uint16_t bot : bots) {
    // The deeds in a random order that puts the weightier ones first more often.
    const std::pair<Kind, int> weights[] = {{SETTLE, 3}, {TRADE, 3}, {WRITE, 1}, {FIGHT, 2}, {DISCOVER, 2}, {CELEBRATE, 1}};
    std::vector<std::pair<double, Kind>> order;
    for (auto [kind, weight] : weights) {
      // A draw below 1 times the weight. SETTLE reaches almost 3 and WRITE almost 1, yet a light
      // kind can still lead: 0.2 * 3 = 0.6 loses to 0.7 * 1 = 0.7.
      order.push_back({std::uniform_real_distribution<double>(0, 1)(m_random) * weight, kind});
    }
    // Sorting through reverse iterators puts the highest rank first.
    std::sort(order.rbegin(), order.rend());
    for (auto [rank, kind] : order) {
      // A new Deed for each try, so that a handler starts with no event or text from the one
      // before.
      Deed deed;
      if (!Try(kind, bot, announce, deed)) continue;
      // Handlers leave time and reporter open, and both must be set before HistoryLine reads the
      // event. The line it returns replaces any news the handler wrote.
      if (deed.event) {
        deed.event->time = time;
        deed.event->reporter = world.FindNation(bot)->name;
        world.history.push_back(*deed.event);
        deed.news = HistoryLine(world, *deed.event);
      }
      // Write succeeds without filling the Deed and does its own logging, so there is nothing more
      // to tell here.
      if (deed.news.empty()) return true;  // a letter
      m_server.Log("life: " + deed.news);
      if (announce) {
        for (const NetAddress& peer : m_server.LoggedInPeers()) {
          // Handlers that set no full text, such as Offer and Discover, have the news line sent in
          // both places.
          m_server.SendTo(peer, EncodeNews(kNewsSeconds, deed.news, deed.full.empty() ? deed.news : deed.full));
        }
      }
      return true;
    }
  }
  // Reached only when there was no idle bot, since Celebrate succeeds for whichever bot gets that
  // far.
  return false;
}

bool WorldLife::Try(Kind kind, std::uint16_t bot, bool announce, Deed& deed) {
  switch (kind) {
    case SETTLE:
      return Settle(bot, deed);
    case TRADE:
      return Trade(bot, deed);
    case WRITE:
      // Refused while the past is written, so that Act moves on to another kind of deed.
      return announce && Write(bot);
    case FIGHT:
      return Fight(bot, announce, deed);
    case DISCOVER:
      return Discover(bot, deed);
    case CELEBRATE:
      return Celebrate(deed);
  }
  return false;
}

bool WorldLife::Settle(std::uint16_t bot, Deed& deed) {
  WorldDescription& world = m_server.World();
  const std::vector<CellAddr> own = world.CellsOf(bot);
  // Counted before settling: a bot with 9 cells may take its tenth. Fight does not look at this
  // limit, so a bot can hold more than that, which is why the test is not for equality.
  if (own.empty() || static_cast<int>(own.size()) >= kMostBotCells) return false;
  // Free land beside its own, but no start cell: those are kept for new nations.
  std::vector<CellAddr> free;
  for (const CellAddr& cell : own) {
    for (const CellAddr& next : cell.Neighbours()) {
      const MapCell* found = world.FindCell(next);
      // Owner 0 marks land that belongs to nobody.
      if (found == nullptr || found->owner != 0 || !world.IsSettleable(next)) continue;
      if (std::find(world.startCells.begin(), world.startCells.end(), next) != world.startCells.end()) continue;
      // A cell that touches two of the bot's cells is listed once, or it would be picked twice as
      // often.
      if (std::find(free.begin(), free.end(), next) == free.end()) free.push_back(next);
    }
  }
  if (free.empty()) return false;
  const CellAddr cell = free[static_cast<size_t>(Random(0, static_cast<int>(free.size()) - 1))];
  // The lookup cannot fail, as the cell was found on the map when it was listed.
  MapCell& settled = *world.FindCell(cell);
  settled.owner = bot;
  settled.explored = true;
  // Cleared first, so that nothing of an earlier record stays beside the new people and morale.
  settled.record = {};
  settled.record.people = {2, 1, 1, 1, 1, 1};
  settled.record.morale = 140;
  const std::string& name = world.FindNation(bot)->name;
  // The list was taken before the cell changed hands, hence the one more.
  const int cells = static_cast<int>(own.size()) + 1;
  deed.full = name + " has settled the cell " + cell.Text() + " beside its land.";
  // With 4 cells before, the count is now 5 and the deed becomes a history event; other counts
  // give only a news line.
  if (cells % kMilestoneCells == 0) {
    deed.event = HistoryRecord{HK_ACHIEVEMENT, 0, AchievementPayload("a nation of " + std::to_string(cells) + " cells"), ""};
  } else {
    deed.news = name + " settles a new cell.";
  }
  return true;
}

// A bot puts up an offer only when it finds nothing to buy.
bool WorldLife::Trade(std::uint16_t bot, Deed& deed) { return Buy(bot, deed) || Offer(bot, deed); }

bool WorldLife::Buy(std::uint16_t bot, Deed& deed) {
  WorldDescription& world = m_server.World();
  const Account* buyer = AccountOf(world, bot);
  if (buyer == nullptr) return false;
  // Whatever another nation offers at no more than half as much again as it is worth.
  std::vector<size_t> fair;
  for (size_t i = 0; i < world.market.size(); ++i) {
    const MarketOrder& order = world.market[i];
    const std::int32_t worth = FairPrice(world, order.kind, order.goods);
    // Goods worth 300 are bought at up to 450. The bot's own orders are left out by the trader's
    // name, and goods without a known worth by the test for more than zero.
    if (order.trader != buyer->name && worth > 0 && order.quantity > 0 && order.price <= worth + worth / 2)
      fair.push_back(i);
  }
  if (fair.empty()) return false;
  // A copy, because the order is erased next and its fields are still needed for the seller's
  // result and the texts.
  const MarketOrder order = world.market[fair[static_cast<size_t>(Random(0, static_cast<int>(fair.size()) - 1))]];
  // Found again by its id, so the ids of open orders must differ.
  world.market.erase(std::find_if(world.market.begin(), world.market.end(),
                                  [&](const MarketOrder& o) { return o.id == order.id; }));
  // The seller hears of the sale, now or at its next log-in; bots keep no books.
  const Account* seller = world.FindAccount(order.trader);
  const Nation* sellerNation = seller != nullptr ? world.FindNation(seller->nation) : nullptr;
  // A seller whose account or nation is not found is told as well; only a bot that no player leads
  // is passed over.
  if (sellerNation == nullptr || !sellerNation->bot || !m_server.PeersOf(sellerNation->id).empty()) {
    const std::vector<TradeLine> sold{{order.kind, order.goods, order.quantity, order.price, buyer->name}};
    // Prices are x 100, so 50 units at 300 bring 50 * 300 / 100 = 150. The product is taken in 64
    // bits because it may not fit into 32 before the division.
    m_server.DeliverTradeResult(order.trader, EncodeTradeResults(NR_MARKET_1,
                                                                 static_cast<std::int32_t>(std::int64_t{order.quantity} * order.price / 100),
                                                                 1, sold));
  }
  deed.event = HistoryRecord{HK_BUSINESS, 0, BusinessPayload({{order.kind, order.goods, order.quantity}}), ""};
  deed.full = buyer->name + " bought " + std::to_string(order.quantity) + " unit(s) from " + order.trader + " on the market.";
  return true;
}

bool WorldLife::Offer(std::uint16_t bot, Deed& deed) {
  WorldDescription& world = m_server.World();
  const Account* seller = AccountOf(world, bot);
  if (seller == nullptr || world.resources.empty()) return false;
  const auto open = std::count_if(world.market.begin(), world.market.end(),
                                  [&](const MarketOrder& o) { return o.trader == seller->name; });
  if (open >= kMostBotOffers) return false;
  // Food, or one of the resources that need no science to mine.
  std::vector<std::uint8_t> resources;
  for (const ResourceDef& resource : world.resources) {
    if (resource.requirements.empty()) resources.push_back(resource.id);
  }
  // Food comes up one time in four, or each time when every resource needs a science. The pick
  // from resources below relies on this, as it must not meet an empty list.
  const bool food = resources.empty() || Random(0, 3) == 0;
  MarketOrder order;
  order.id = world.nextOrderId++;
  order.kind = food ? MK_FOOD : MK_RESOURCE;
  order.goods = food ? 0 : resources[static_cast<size_t>(Random(0, static_cast<int>(resources.size()) - 1))];
  // Food goes in tens from 200 to 1000 units, a resource in 20 to 100.
  order.quantity = food ? Random(20, 100) * 10 : Random(20, 100);
  // From 90 to 130 percent of the worth: a resource of value 3 is worth 300 and costs 270 to 390.
  // That stays under the limit in Buy, so another bot can take the offer.
  order.price = FairPrice(world, order.kind, order.goods) * Random(90, 130) / 100;
  order.limit = order.price;
  order.trader = seller->name;
  world.market.push_back(order);
  std::string goods = "food";
  for (const ResourceDef& resource : world.resources) {
    if (!food && resource.id == order.goods) goods = resource.name;
  }
  deed.news = seller->name + " offers " + std::to_string(order.quantity) + " unit(s) of " + goods + " on the market.";
  return true;
}

bool WorldLife::Write(std::uint16_t bot) {
  std::vector<std::uint16_t> players;
  for (const NetAddress& peer : m_server.LoggedInPeers()) {
    const std::uint16_t nation = m_server.NationOf(peer);
    // A nation with several peers is listed once, so each nation has the same chance of a letter.
    if (nation != bot && std::find(players.begin(), players.end(), nation) == players.end()) players.push_back(nation);
  }
  if (players.empty()) return false;
  const std::uint16_t to = players[static_cast<size_t>(Random(0, static_cast<int>(players.size()) - 1))];
  const std::string& name = m_server.World().FindNation(bot)->name;
  const Payload mail = EncodeMail(bot, name, Format(kLetters[Random(0, static_cast<int>(std::size(kLetters)) - 1)], name));
  // Every peer of the chosen nation gets the same letter.
  for (const NetAddress& peer : m_server.PeersOf(to)) m_server.SendTo(peer, mail);
  m_server.Log("life: " + name + " writes to nation " + std::to_string(to));
  return true;
}

bool WorldLife::Fight(std::uint16_t bot, bool announce, Deed& deed) {
  WorldDescription& world = m_server.World();
  // The rules: a cell beside its own, of the non-player side or of a player who is in the world
  // (an absent owner's cells cannot be attacked).
  struct Front {
    CellAddr source, target;
  };
  std::vector<Front> fronts;
  for (const CellAddr& cell : world.CellsOf(bot)) {
    for (const CellAddr& next : cell.Neighbours()) {
      const MapCell* found = world.FindCell(next);
      const Nation* owner = found != nullptr ? world.FindNation(found->owner) : nullptr;
      if (owner == nullptr || owner->id == bot) continue;
      // While the past is written announce is false, which leaves only the non-player side. A bot
      // nation is no target even while a player leads it, unless it is on the non-player side.
      if (owner->nonPlayer || (announce && !owner->bot && !m_server.PeersOf(owner->id).empty()))
        fronts.push_back({cell, next});
    }
  }
  if (fronts.empty()) return false;
  const Front front = fronts[static_cast<size_t>(Random(0, static_cast<int>(fronts.size()) - 1))];
  MapCell& source = *world.FindCell(front.source);
  MapCell& target = *world.FindCell(front.target);
  // Taken before the cell changes hands, so that the text at the end still names the former owner.
  const Nation& defender = *world.FindNation(target.owner);
  const std::string& name = world.FindNation(bot)->name;
  // This branch only starts the attack: no cell changes hands here, and the deed has news but no
  // history event.
  if (!defender.nonPlayer) {
    // A player defends in its own client: a small first round, given up if it fights back.
    AttackGroup group{front.source, 0, std::vector<std::uint8_t>(3, 30)};
    m_server.Peers().Attacks().BotAttack(bot, front.target, {group});
    deed.news = name + " attacks " + defender.name + ".";
    return true;
  }
  // The sixth group counts double, everybody together a fifth, and 1 is added so that no side is
  // without a chance. A newly settled cell with {2, 1, 1, 1, 1, 1} has 1 * 2 + 7 / 5 + 1 = 4.
  auto strength = [](const CellRecord& record) {
    int people = 0;
    for (std::uint8_t n : record.people) people += n;
    return record.people[5] * 2 + people / 5 + 1;
  };
  const int attack = strength(source.record), defence = strength(target.record);
  // Each side wins in proportion to its strength: 4 against 5 draws from 1 to 9 and wins on 1 to
  // 4.
  const bool won = Random(1, attack + defence) <= attack;
  // A lost battle changes neither cell, and a won one leaves the source cell as it was.
  if (won) {
    target.owner = bot;
    target.record = {};
    target.record.people[5] = 2;
    target.record.morale = 128;
  }
  deed.event = HistoryRecord{HK_BATTLE, 0, BattlePayload(name, won), ""};
  deed.full = name + (won ? " took the cell " : " failed to take the cell ") + front.target.Text() + " from " +
              defender.name + ".";
  return true;
}

bool WorldLife::Discover(std::uint16_t bot, Deed& deed) {
  WorldDescription& world = m_server.World();
  Account* account = nullptr;
  for (Account& a : world.accounts) {
    // Found without AccountOf, because the account is changed below and that returns a const
    // pointer.
    if (a.nation == bot) account = &a;
  }
  if (account == nullptr) return false;
  NationData& data = account->data;
  // A science whose prerequisites it knows (those with none every nation knows from the start),
  // else an item its sciences allow, else a resource they let it mine.
  for (const ScienceDef& science : world.sciences) {
    const bool known = std::any_of(data.sciences.begin(), data.sciences.end(),
                                   [&](const ScienceLevel& s) { return s.science == science.id; });
    // Entries are taken in table order and the first that fits ends the search, so a bot makes at
    // most one discovery for each deed.
    if (known || science.prerequisites.empty() || !Knows(data.sciences, science.prerequisites)) continue;
    data.sciences.push_back({science.id, 1, 0});
    deed.event = HistoryRecord{HK_SCIENCE, 0, SciencePayload(DISCOVERED_SCIENCE, science.id), ""};
    return true;
  }
  for (const ItemDef& item : world.items) {
    const bool known = std::find(data.knownTechnologies.begin(), data.knownTechnologies.end(), item.id) !=
                       data.knownTechnologies.end();
    // Unlike the sciences and resources, an item that needs no science can be discovered too,
    // since Knows accepts an empty list.
    if (known || !Knows(data.sciences, item.sciences)) continue;
    data.knownTechnologies.push_back(item.id);
    deed.event = HistoryRecord{HK_SCIENCE, 0, SciencePayload(DISCOVERED_ITEM, item.id), ""};
    return true;
  }
  for (const ResourceDef& resource : world.resources) {
    const bool known = std::any_of(data.resources.begin(), data.resources.end(),
                                   [&](const ResourceStock& r) { return r.resource == resource.id; });
    if (known || resource.requirements.empty() || !Knows(data.sciences, resource.requirements)) continue;
    data.resources.push_back({resource.id, 0, 0});
    deed.event = HistoryRecord{HK_SCIENCE, 0, SciencePayload(DISCOVERED_RESOURCE, resource.id), ""};
    return true;
  }
  // Nothing left within reach, so Act tries the bot's next kind of deed.
  return false;
}

// Needs no bot, since Act enters the reporter's name. The draw covers each value from LOCAL_RIOT
// to LOCAL_FESTIVAL, so the enum must have no gaps between them.
bool WorldLife::Celebrate(Deed& deed) {
  deed.event = HistoryRecord{HK_LOCAL, 0, LocalPayload(static_cast<LocalEvent>(Random(LOCAL_RIOT, LOCAL_FESTIVAL))), ""};
  return true;
}

}  // namespace testworld
