// The world link's dispatcher with the real rules tables, nation, view and claim manager behind
// it, as the request processor hands the server's requests on, mixed with actions of our own
// whose results other players' clients send. An input is a series of records
// [tag][length: 2 bytes big-endian][bytes]; a length that runs past the input takes the rest.
// Tag 0 hands the bytes (the request's code first) to the dispatcher; any other tag starts
// action (tag - 1) % kActionCount of ours with parameters read from the bytes.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "app/FillPorts.h"
#include "FuzzTarget.h"
#include "model/CComponentWiring.h"
#include "link/CWorldLink.h"
#include "map/CellManager.h"
#include "model/CCellAddress.h"
#include "model/CCellClaimManager.h"
#include "model/CFoodDef.h"
#include "model/CItemDef.h"
#include "model/CNation.h"
#include "model/CResourceDef.h"
#include "model/CRulesTables.h"
#include "model/CScienceDef.h"
#include "net/CRequestProcessor.h"
#include "net/CWireReader.h"
#include "platform/sys/Random.h"
#include "tests/link/LinkDoubles.h"
#include "tests/support/GoodsList.h"
#include "tests/world/AttackRequests.h"
#include "tests/world/Market.h"
#include "tests/world/NegotiationRelay.h"
#include "tests/world/PeerRequests.h"
#include "tests/world/SabotageRequests.h"
#include "tests/world/WorldRequests.h"
#include "tests/world/Worlds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testworld::CellAddr;
using testworld::WireGoods;

// The order is part of the input format: tag 1 starts ACT_SABOTAGE, tag 6 ACT_NEGOTIATION, and tag
// 7 wraps round to ACT_SABOTAGE. An action inserted in the middle, or a changed count, gives
// stored inputs another meaning. kActionCount has to stay last, since it is the divisor that maps
// tags to actions.
enum Action { ACT_SABOTAGE, ACT_OFFERING, ACT_ATTACK, ACT_CELL_SPY, ACT_NATION_SPY, ACT_NEGOTIATION, kActionCount };

// The components as start-up wires them; the game screen records what it is asked.
struct LinkWorld {
  LinkWorld() {
    wiring.gameScreen = &screen;
    wiring.cellManager = &map;
    wiring.worldLink = &link;
    wiring.requestProcessor = &processor;
    wiring.rulesTables = &rules;
    wiring.nation = &nation;
    wiring.claimManager = &claims;
    // Runs after the component pointers are set and before the wiring is handed to the components,
    // so a new component's pointer belongs above this call.
    FillPorts(wiring);
    link.SetWiring(wiring);
    nation.SetWiring(wiring);
    map.SetWiring(wiring);
    claims.SetWiring(wiring);
    rules.AddListener(&nation);
    rules.AddListener(&map);
  }
  // A destructor's body runs before its members are destroyed, so the ticker lines are released
  // while the link, the nation and the map still exist.
  ~LinkWorld() { screen.Ticker().ReleaseAll(); }

  // The dispatcher's result is ignored on purpose: a refused request is an ordinary outcome here,
  // and the following records still run against the state it left.
  void Dispatch(const std::uint8_t* data, int length) {
    link.ProcessRequest(data, length);
    DropSent();
  }
  // What our side sends goes nowhere: the outbound queue is emptied after each record.
  void DropSent() {
    // Take is called until it yields nothing. The processor lives for the whole input, so without
    // this its queue would grow from record to record.
    while (processor.Outbound()->Take()) {
    }
  }
  // Reads the parameters in the order in which Scene::Exchange writes them. The attack and both
  // spy actions give up when the reader ran short before their check; the other three go ahead
  // with whatever was read, so truncated parameters reach the link too.
  void Act(int action, const std::uint8_t* data, int length) {
    CWireReader r(data, static_cast<size_t>(length));
    switch (action) {
      case ACT_SABOTAGE: {
        std::array<int, 4> jobs{};
        // One byte for each job, of which only the lowest bit counts: 01 00 03 02 gives the jobs
        // 1, 0, 1, 0.
        for (int& job : jobs) job = r.U8() & 1;
        const int target = r.BE16();
        OwnedList goods = Goods(r);
        link.SendSaboteurs(jobs, *goods, 0, target);
        break;
      }
      case ACT_OFFERING: {
        const int target = r.BE16();
        OwnedList goods = Goods(r);
        link.SendOffering(NR_OFFER, 0, target, 0, *goods, "");
        break;
      }
      case ACT_ATTACK: {
        const CCellAddress target = Cell(r);
        const int opponent = r.BE16();
        const int flags = r.U8();
        COwningList sources;
        // Between 0 and 6 source cells: a count byte of 9 gives 2. A record that ends early stops
        // the loop, and the check on the next line then drops the whole attack, including the cell
        // appended by the failed read.
        for (int n = r.U8() % 7; n > 0 && r.Ok(); --n) sources.append(new CCellAddress(Cell(r)));
        if (r.Ok()) map.LaunchAttack(target, sources, nullptr, opponent, flags);
        // The cells were allocated above and are freed here whether or not the attack was
        // launched, so LaunchAttack must not be left holding pointers into this list.
        sources.clearAndDestroy();
        break;
      }
      case ACT_CELL_SPY: {
        const CCellAddress cell = Cell(r);
        // The check covers the cell only. The number after it is read afterwards, so a record that
        // ends behind the cell still sends the spy.
        if (r.Ok()) link.SendSpyToCell(cell, r.I32());
        break;
      }
      case ACT_NATION_SPY: {
        const int target = r.BE16();
        if (r.Ok()) link.SpyOnNation(target, r.I32());
        break;
      }
      case ACT_NEGOTIATION: {
        const int flags = r.U8();
        const CCellAddress cell = Cell(r);
        // Sign-extended, unlike the targets of the other actions: the bytes FF FF give -1 here but
        // 65535 there.
        const int counterpart = static_cast<std::int16_t>(r.BE16());
        OwnedList goods = Goods(r);
        // Bit 0 is the first argument and bit 1 the second, so a flags byte of 3 sets both. The
        // last case before the default in Scene::Exchange packs them the same way.
        link.SendNegotiation(flags & 1, (flags >> 1) & 1, 1, cell, *goods, counterpart);
        break;
      }
      default:
        break;
    }
    DropSent();
  }
  // With fewer than four bytes left the result is a default cell. The attack and the cell spy then
  // stop at their r.Ok() check, while the negotiation goes on with that cell.
  static CCellAddress Cell(CWireReader& r) {
    const std::uint8_t* at = r.Span(4);
    return at ? CCellAddress(at[0], at[1], at[2], at[3]) : CCellAddress();
  }
  // Lines of (kind, id, count) to the end of the record, as the goods pick panels make them.
  OwnedList Goods(CWireReader& r) {
    std::vector<std::pair<CDefinition*, int>> lines;
    // A line takes six bytes: kind, id and a four-byte count. Fourteen bytes give two lines and
    // leave two unread. As the loop runs to the end of the record, the goods have to be the last
    // parameter of an action.
    while (r.Remaining() >= 6) {
      const int kind = r.U8();
      const int id = r.U8();
      // The count is passed on as read, so zero, negative and huge amounts reach the link. Lines
      // naming the same goods are not merged here.
      const int count = r.I32();
      // Stays null for a kind outside 1 to 5 or an id the lookup does not find. Such a line is
      // left out, but its six bytes are already consumed, so the next line is still read from its
      // proper start. Kinds 3 and 5 ignore the id.
      CDefinition* definition = nullptr;
      switch (kind) {
        case 1: definition = rules.GetItem(id); break;
        case 2: definition = rules.GetResource(id); break;
        case 3: definition = GetFoodDef(); break;
        case 4: definition = rules.GetScience(id); break;
        case 5: definition = GetResourcePointsDef(); break;
        default: break;
      }
      if (definition) lines.emplace_back(definition, count);
    }
    return dmtest::GoodsList(lines);
  }

  // Members are destroyed in reverse order: the link goes before the processor, claims, map and
  // nation it is wired to, and the rules tables outlive the nation and the map that listen to
  // them. Keep that in mind when adding or moving a member.
  linktest::RecordingScreen screen;
  CRulesTables rules;
  CNation nation;
  CellManager map;
  CCellClaimManager claims;
  CRequestProcessor processor;
  CWorldLink link;
  CComponentWiring wiring;
};

// ---- Likely inputs ----

struct Record {
  // 0 for a request to the dispatcher, otherwise 1 + the Action to start.
  std::uint8_t tag = 0;
  Bytes bytes;
};

Record Request(Bytes bytes) { return {0, std::move(bytes)}; }

// What the starting corpus draws from: the test world's default world and its first account.
struct Scene {
  // A reference to the caller's generator: draws made here advance the same sequence that
  // MakeFuzzInput later uses to choose which records to spoil.
  std::mt19937_64& random;
  testworld::WorldDescription world = testworld::DefaultWorld();
  // Refers into this object's own world, so world must be declared before it and own after it. A
  // copied Scene would still refer to the account of the one it was copied from.
  const testworld::Account& account = world.accounts.front();
  std::uint16_t own = account.nation;

  // The upper bound is included: Pick(1) is 0 or 1, and Pick(4) - 2 lies between -2 and 2. high
  // must not be negative, because high + 1 is the divisor.
  int Pick(int high) { return static_cast<int>(random() % static_cast<std::uint64_t>(high + 1)); }
  std::uint16_t Other() {
    std::vector<std::uint16_t> ids;
    for (const testworld::Nation& nation : world.nations) {
      if (nation.id != own) ids.push_back(nation.id);
    }
    // 7 stands in when the world has no nation besides our own, which also avoids a remainder by
    // zero.
    return ids.empty() ? 7 : ids[random() % ids.size()];
  }
  // The home cell or one near it.
  CellAddr Near() {
    const CellAddr home = account.data.home;
    return CellAddr::FromGlobal(home.X() + Pick(4) - 2, home.Y() + Pick(4) - 2);
  }
  std::vector<WireGoods> Goods() {
    std::vector<WireGoods> goods;
    for (int n = Pick(3); n > 0; --n) {
      const std::uint8_t kind = static_cast<std::uint8_t>(1 + Pick(4));
      // Kinds 3 and 5 carry id 0, since LinkWorld::Goods looks at no id for them; the others get
      // an id from 1 to 3. Counts run from -10 to 190, so zero and negative amounts turn up as
      // well.
      goods.push_back({kind, static_cast<std::uint8_t>(kind >= 3 && kind != 4 ? 0 : 1 + Pick(2)), Pick(200) - 10});
    }
    return goods;
  }
  static void Put(Bytes& bytes, const CellAddr& cell) { bytes.insert(bytes.end(), {cell.a, cell.b, cell.c, cell.d}); }
  // Big-endian, as BE16 and the record header are read: 0x1234 becomes 12 34. Higher bits are
  // dropped silently, so a length has to be capped before it comes here.
  static void Put16(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  // The upper half goes first, and Put16 cuts each half to 16 bits. A count of -10 becomes FF FF
  // FF F6.
  static void Put32(Bytes& bytes, int value) {
    Put16(bytes, value >> 16);
    Put16(bytes, value);
  }
  // Writes the six-byte lines that LinkWorld::Goods reads to the end of the record, so nothing may
  // be appended after them.
  static void PutGoods(Bytes& bytes, const std::vector<WireGoods>& goods) {
    for (const WireGoods& line : goods) {
      bytes.insert(bytes.end(), {line.kind, line.id});
      Put32(bytes, line.count);
    }
  }

  // The rules tables lead because later actions look their goods up in them; without the tables
  // those lines could not be matched to a definition. Map, nation, contacts and note follow.
  std::vector<Record> StartUp() {
    using namespace testworld;
    std::vector<Record> records;
    // Taken by value because the elements of a braced list are const: the copy can be moved into
    // the record, the element itself cannot.
    for (Bytes table : {EncodeTerrainTable(world.terrains), EncodeProfessionTable(world.professions),
                        EncodeResourceTable(world.resources), EncodeItemTable(world.items),
                        EncodeScienceTable(world.sciences)}) {
      records.push_back(Request(std::move(table)));
    }
    records.push_back(Request(EncodeWorldBlocks(world.Blocks())));
    for (Bytes states : EncodeCellStateRequests(MapStateRects(world, own))) records.push_back(Request(std::move(states)));
    records.push_back(Request(EncodeCellOwnership(MapStateRuns(world, own, 0, 0, kWorldCells - 1, kWorldCells - 1))));
    records.push_back(Request(EncodeNationCells(world, own)));
    records.push_back(Request(EncodeNationData(account.data)));
    if (const Scenario* scenario = world.FindScenario(account.scenario)) records.push_back(Request(EncodeGoals(*scenario)));
    records.push_back(Request(EncodeContacts(world.nations)));
    records.push_back(Request(EncodeNationNote("Welcome", "", world.simulationParameters)));
    return records;
  }

  // One exchange: a request of every code the test world encodes, or an action of ours with its
  // peer's result.
  std::vector<Record> Exchange() {
    using namespace testworld;
    const std::uint16_t other = Other();
    // 28 equally likely outcomes: 0 to 26 have a case and 27 falls to the default. When a case is
    // added the bound must rise too, or the default is no longer reached.
    switch (Pick(27)) {
      case 0: return {Request(EncodeText("Hello", Pick(1) == 1))};
      case 1: return {Request(EncodeReply(static_cast<std::uint8_t>(0x29 + Pick(3)), static_cast<std::uint8_t>(Pick(3)),
                                          {0, 0, 0, 0}))};
      case 2: {
        const CellAddr cell = Near();
        return {Request(EncodeRegion(cell, cell))};
      }
      case 3: return {Request(EncodeServerLogOff("Bye"))};
      case 4: return {Request(EncodeWorldTime(Pick(100000), Pick(100000)))};
      case 5: return {Request(EncodeMail(other, "Arvenia", "Greetings"))};
      case 6: return {Request(EncodeNews(static_cast<std::uint16_t>(Pick(30)), "A line", "The full text"))};
      case 7: return {Request(EncodeShowEvent('|', static_cast<std::uint8_t>(Pick(2)), 3, 8, "Once upon a time", "A", "B"))};
      case 8: return {Request(EncodeNationDestroyed("Arvenia"))};
      case 9: return {Request(EncodeHistory({{static_cast<std::uint8_t>(Pick(8)), Pick(1000), {1, 2, 3, 4}, "Guest"}}))};
      case 10: {
        const CellAddr cell = Near();
        return {Request(EncodeExploreResult(cell, {{1, static_cast<std::uint16_t>(Pick(500)), 2}}))};
      }
      case 11: {
        const CellAddr cell = Near();
        const MapCell* found = world.FindCell(cell);
        // A cell the world does not know is claimed with a default MapCell. Claim and result name
        // the same cell, so the second follows on from the first.
        return {Request(EncodeClaim(cell, found ? *found : MapCell{})), Request(EncodeClaimResult(cell))};
      }
      case 12: return {Request(EncodeMarket({{1, 2, 1, 10, 500, 700, "Arvenia"}}))};
      case 13: return {Request(EncodeTradeResults(static_cast<std::uint8_t>(0x18 + Pick(1)), Pick(1000), Pick(100),
                                                  {{2, 1, Pick(20), 500, "Arvenia"}}))};
      case 14: return {Request(EncodeClaimNotice(Near(), other, "Arvenia"))};
      case 15: {
        // A neighbour attacks: first a round that asks, then a later one.
        AttackOrderRequest order{account.data.home, static_cast<std::uint8_t>(Pick(1) ? 0x08 : 0x09), other,
                                 Pick(100), {{Near(), 0, {5, 5, 5}}}, {}, "Arvenia"};
        Record first = Request(EncodeAttackOrder(order));
        // Only the flags change, so the later round names the same target, attacker and source
        // cells as the first one.
        order.flags = 0x01;
        return {first, Request(EncodeAttackOrder(order))};
      }
      case 16: {
        // Our round against a neighbour, then the defender's answer, its cells listed maybe twice.
        const CellAddr target = Near();
        const CellAddr home = account.data.home;
        // Laid out as Act reads an attack: target, opponent, flags, the number of sources, then
        // the source cells. With one source that is 4 + 2 + 1 + 1 + 4 = 12 bytes.
        Bytes start;
        Put(start, target);
        Put16(start, other);
        start.push_back(static_cast<std::uint8_t>(Pick(1) ? 0x09 : 0x01));
        start.push_back(1);
        Put(start, home);
        // The answer lists the home cell, the very cell the attack above started from.
        std::vector<BattleEntry> entries{{home, static_cast<std::uint8_t>(Pick(20))}};
        if (Pick(1)) entries.push_back(entries.front());
        BattleRequest battle{target, static_cast<std::uint8_t>(Pick(0x7F)), other, static_cast<std::int16_t>(Pick(5)),
                             entries, "Arvenia"};
        return {{static_cast<std::uint8_t>(1 + ACT_ATTACK), start}, Request(EncodeBattleMessage(battle))};
      }
      case 17: return {Request(EncodeForeignSpy(Near(), Pick(1000), other, "Arvenia"))};
      case 18: {
        const CellAddr cell = Near();
        Bytes start;
        Put(start, cell);
        Put32(start, Pick(100));
        SpyFindingsBlock findings{"Arvenia", 12, 150, {1, 2, 3, 4, 5, 6}, {{1, 3}}, 4, 0, 1, 20, {5, 6}};
        // From 0 to 7, and used for both the findings block and the outcome around it, so the two
        // agree unless the record is spoiled later.
        const int level = Pick(7);
        return {{static_cast<std::uint8_t>(1 + ACT_CELL_SPY), start},
                Request(EncodeSpyOutcome(cell, other, static_cast<std::uint8_t>(level), EncodeSpyFindings(findings, level)))};
      }
      case 19: return {Request(EncodeNationSpied(other, own, Pick(100)))};
      case 20: {
        Bytes start;
        Put16(start, other);
        Put32(start, Pick(100));
        NationReport report;
        report.about = other;
        report.to = own;
        // The same level goes into the report block and the request that carries it.
        report.level = static_cast<std::uint8_t>(Pick(3));
        report.sciences = {{1, 2}};
        report.resources = {{1, 40}};
        report.items = {{1, 3}};
        return {{static_cast<std::uint8_t>(1 + ACT_NATION_SPY), start},
                Request(EncodeNationReport(other, own, 0, report.level, EncodeNationReportBlock(report)))};
      }
      case 21: {
        const std::vector<WireGoods> goods = Goods();
        Bytes start{static_cast<std::uint8_t>(Pick(1)), static_cast<std::uint8_t>(Pick(1)),
                    static_cast<std::uint8_t>(Pick(1)), static_cast<std::uint8_t>(Pick(1))};
        Put16(start, other);
        PutGoods(start, goods);
        std::vector<WireGoods> back = goods;
        // One time in four the last line is missing, provided there is one, so that the goods
        // coming back differ from those sent out.
        if (Pick(3) == 0 && !back.empty()) back.pop_back();
        return {{static_cast<std::uint8_t>(1 + ACT_SABOTAGE), start},
                Request(EncodeSabotageOutcome({other, own, {1, 1, 1, 1}, back}))};
      }
      case 22: return {Request(EncodeSabotage({other, own, Pick(1000), {1, 1, 1, 1}, Goods()}))};
      case 23: {
        const std::vector<WireGoods> goods = Goods();
        Bytes start;
        Put16(start, other);
        PutGoods(start, goods);
        // The reply returns the goods just offered, from the nation they were offered to, with a
        // status of 1 or 2.
        return {{static_cast<std::uint8_t>(1 + ACT_OFFERING), start},
                Request(EncodeOffer({0x3E, other, own, static_cast<std::uint8_t>(1 + Pick(1)), goods, "Thanks"}))};
      }
      case 24: return {Request(EncodeOffer({0x3D, other, own, 0, Goods(), "For you"}))};
      case 25: {
        Negotiation proposal;
        proposal.cell = Near();
        proposal.counterpart = own;
        proposal.direction = static_cast<std::uint8_t>(1 + Pick(1));
        proposal.goods = Goods();
        proposal.senderId = other;
        proposal.senderName = "Arvenia";
        proposal.code = static_cast<std::uint8_t>(0x33 + Pick(1));
        return {Request(EncodeRelayedNegotiation(proposal))};
      }
      case 26: {
        // Our proposal, then the other side's answer.
        Negotiation answer;
        answer.cell = Near();
        answer.direction = static_cast<std::uint8_t>(1 + Pick(1));
        answer.goods = Goods();
        answer.senderId = other;
        answer.senderName = "Arvenia";
        answer.status = static_cast<std::uint8_t>(2 + Pick(3));
        answer.code = 0x34;
        // The flags of our proposal are derived from the prepared answer, so both describe the
        // same kind of deal: demand in bit 0, vacate in bit 1, as Act unpacks them.
        const int demand = answer.IsDemand() ? 1 : 0;
        Bytes start{static_cast<std::uint8_t>(demand | (answer.IsVacate() ? 2 : 0))};
        Put(start, answer.cell);
        Put16(start, other);
        PutGoods(start, answer.goods);
        return {{static_cast<std::uint8_t>(1 + ACT_NEGOTIATION), start}, Request(EncodeRelayedNegotiation(answer))};
      }
      default: {
        const CellAddr cell = Near();
        // The last two coordinates are given twice, as start and end, which makes a rectangle of a
        // single cell. The history after it is empty.
        return {Request(EncodeCellStates({MakeStateRect(world, own, cell.a, cell.b, cell.c, cell.d, cell.c, cell.d)})),
                Request(EncodeHistory({}))};
      }
    }
  }
};

}  // namespace

const char* const kFuzzTargetName = "dispatcher";

// Builds a plausible session: the start-up data, then 1 to 12 exchanges, so that the later
// requests meet a filled model instead of an empty one.
std::vector<std::uint8_t> MakeFuzzInput(std::mt19937_64& random) {
  Scene scene{random};
  std::vector<Record> records = scene.StartUp();
  for (int n = 1 + scene.Pick(11); n > 0; --n) {
    for (Record& record : scene.Exchange()) records.push_back(std::move(record));
  }
  for (Record& record : records) {
    // About one record in eight is spoiled, start-up data and our own actions included. This
    // happens before the lengths are written, so the framing stays intact and the damage is
    // confined to the record's contents.
    if (random() % 8 == 0) SpoilRequest(record.bytes, random);
  }
  Bytes input;
  for (Record& record : records) {
    // The length field has 16 bits. Without the cut, 70000 bytes would be announced as 4464 and
    // the rest would be read as further records.
    if (record.bytes.size() > 0xFFFF) record.bytes.resize(0xFFFF);
    input.push_back(record.tag);
    Scene::Put16(input, static_cast<int>(record.bytes.size()));
    input.insert(input.end(), record.bytes.begin(), record.bytes.end());
  }
  return input;
}

void FuzzOneInput(const std::uint8_t* data, std::size_t size) {
  // A fixed seed for the game's own random numbers, set before the components are built, so that
  // the same input takes the same course again.
  plat::Srand(1);
  // Built anew for each input, so no model state carries over from one input to the next.
  LinkWorld world;
  std::size_t at = 0;
  // One or two bytes left at the end cannot hold a header and are ignored.
  while (at + 3 <= size) {
    const int tag = data[at];
    std::size_t length = (std::size_t{data[at + 1]} << 8) | data[at + 2];
    at += 3;
    // The loop condition guarantees that at is no greater than size here, so the subtraction
    // cannot wrap. A length of 258 with 10 bytes left becomes 10, and the loop then ends.
    if (length > size - at) length = size - at;
    if (tag == 0) {
      // An empty request is skipped because the dispatcher expects at least the code byte. An
      // action with no bytes is still started and finds its reader empty.
      if (length > 0) world.Dispatch(data + at, static_cast<int>(length));
    } else {
      // Tag 255 gives 254 % 6 = 2, ACT_ATTACK. The result is always from 0 to 5, so any tag byte
      // other than 0 starts one of the actions.
      world.Act((tag - 1) % kActionCount, data + at, static_cast<int>(length));
    }
    at += length;
  }
}
