/*
 * Routes requests between nations, where a nation is either a bot or a set of client sessions.
 * Relay finds the sender's nation from its address, handles the spy codes itself and offers other
 * codes to the gift, attack and negotiation relays in turn. For a bot, the request is recorded and
 * the scripted reply sent at once; for a client nation it is passed on, and the reply comes later
 * as a request of its own.
 */
#include "PeerRelay.h"

#include "ClientRequests.h"
#include "Protocol.h"
#include "WorldServer.h"

namespace testworld {

bool PeerRelay::Relay(const NetAddress& from, std::uint8_t code, const std::vector<std::uint8_t>& bytes) {
  const std::uint16_t sender = m_server.NationOf(from);
  switch (code) {
    case NR_SPY_CELL:
      // Nation 0 stands for a sender without a nation: its request is dropped, but the code still
      // counts as handled.
      if (sender != 0) OnSpyCell(sender, from, bytes);
      return true;
    case NR_SPY_OUTCOME:
      if (sender != 0) OnSpyOutcome(bytes);
      return true;
    case NR_SPY_NATION:
      if (sender != 0) OnSpyNation(sender, bytes);
      return true;
    case NR_SPY_REPORT:
      if (sender != 0) OnSpyReport(bytes);
      return true;
    default:
      return m_gifts.Relay(sender, code, bytes) || m_attacks.Relay(sender, code, bytes) ||
             m_negotiations.Relay(sender, code, bytes);
  }
}

// The id is read before the assignment moves the bot's contents. Adding an id again replaces the
// bot together with all it had received.
void PeerRelay::AddBot(BotNation bot) { m_bots[bot.id] = std::move(bot); }

BotNation* PeerRelay::FindBot(std::uint16_t id) {
  auto it = m_bots.find(id);
  return it == m_bots.end() ? nullptr : &it->second;
}

std::string PeerRelay::NameOf(std::uint16_t nation) const {
  const Nation* found = static_cast<const WorldDescription&>(m_server.World()).FindNation(nation);
  return found != nullptr ? found->name : std::string();
}

bool PeerRelay::SendToNation(std::uint16_t nation, const std::vector<std::uint8_t>& payload) {
  // A bot comes before any sessions, so a nation that is a bot never has payloads sent to its
  // sessions from here.
  if (BotNation* bot = FindBot(nation)) {
    bot->received.push_back(payload);
    return true;
  }
  const std::vector<NetAddress> peers = m_server.PeersOf(nation);
  for (const NetAddress& peer : peers) m_server.SendTo(peer, payload);
  // True says that the nation had a session to send to, not that the payload arrived.
  return !peers.empty();
}

void PeerRelay::OnSpyCell(std::uint16_t sender, const NetAddress& from, const std::vector<std::uint8_t>& bytes) {
  const auto spy = ReadSpyCell(bytes);
  if (!spy) return;
  const MapCell* cell = m_server.World().FindCell(spy->cell);
  const std::uint16_t owner = cell != nullptr ? cell->owner : 0;
  if (BotNation* bot = FindBot(owner)) {
    bot->received.push_back(EncodeForeignSpy(spy->cell, spy->rating, sender, NameOf(sender)));
    // A copy, so that filling in the owner leaves the bot's script as the test set it.
    SpyFindingsBlock findings = bot->findings;
    findings.owner = bot->name;
    m_server.SendTo(from, EncodeSpyOutcome(spy->cell, sender, bot->cellSpyLevel,
                                           EncodeSpyFindings(findings, bot->cellSpyLevel)));
    return;
  }
  // Nobody's cell, or its owner is away: the spy comes back empty-handed.
  if (owner == 0 || m_server.PeersOf(owner).empty()) {
    // The spy's own client gets the outcome at level 3 with an empty block, since no owner is
    // there to answer.
    m_server.SendTo(from, EncodeSpyOutcome(spy->cell, sender, 3, {}));
    return;
  }
  SendToNation(owner, EncodeForeignSpy(spy->cell, spy->rating, sender, NameOf(sender)));
}

void PeerRelay::OnSpyOutcome(const std::vector<std::uint8_t>& bytes) {
  const auto outcome = ReadSpyOutcome(bytes);
  if (!outcome) return;
  // The outcome names the spying nation in value16, and that is where it goes back to.
  SendToNation(outcome->value16, EncodeSpyOutcome(outcome->cell, outcome->value16, outcome->value8, outcome->block));
}

void PeerRelay::OnSpyNation(std::uint16_t sender, const std::vector<std::uint8_t>& bytes) {
  const auto spy = ReadSpyNation(bytes);
  if (!spy) return;
  if (BotNation* bot = FindBot(spy->target)) {
    bot->received.push_back(EncodeNationSpied(sender, spy->target, spy->rating));
    NationReport report = bot->report;
    // The block is laid out by the report's own level, which must match the level sent ahead of it
    // or the receiver would read the wrong sections.
    report.level = bot->reportLevel;
    SendToNation(sender, EncodeNationReport(bot->id, sender, 1, bot->reportLevel, EncodeNationReportBlock(report)));
    return;
  }
  // The result is not used: when the target has no session, the spying nation hears nothing.
  SendToNation(spy->target, EncodeNationSpied(sender, spy->target, spy->rating));
}

void PeerRelay::OnSpyReport(const std::vector<std::uint8_t>& bytes) {
  const auto report = ReadNationReport(bytes);
  if (!report) return;
  // The original bytes go on unchanged; reading them only checks their form and finds the
  // addressee.
  SendToNation(report->to, bytes);
}

}  // namespace testworld
