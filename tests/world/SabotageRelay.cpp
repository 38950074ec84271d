/*
 * Decodes each sabotage or offering request, overwrites the sender's nation with that of the
 * session, and encodes it again for its recipient. If the recipient is a bot, the request is put
 * in the bot's received list instead, and its policy makes the answer that goes back to the
 * sender.
 */
#include "SabotageRelay.h"

#include "PeerRelay.h"
#include "Protocol.h"
#include "WorldServer.h"

namespace testworld {

// True means that the code belongs here, even when nothing is handed on because the sender is 0 or
// the bytes are malformed.
bool SabotageRelay::Relay(std::uint16_t sender, std::uint8_t code, const std::vector<std::uint8_t>& bytes) {
  switch (code) {
    case NR_SABOTAGE:
      if (sender != 0) OnSabotage(sender, bytes);
      return true;
    case NR_SABOTAGE_RESULT:
      if (sender != 0) OnSabotageOutcome(sender, bytes);
      return true;
    case NR_OFFER:
    case NR_OFFER_REPLY:
      if (sender != 0) OnOffer(sender, bytes);
      return true;
    default:
      return false;
  }
}

GiftPolicy* SabotageRelay::PolicyOf(std::uint16_t nation) {
  if (!m_peers.FindBot(nation)) return nullptr;
  // A bot without a script gets a default policy on its first use, so the result is null only for
  // nations that are no bots.
  return &m_policies[nation];
}

void SabotageRelay::OnSabotage(std::uint16_t sender, const std::vector<std::uint8_t>& bytes) {
  auto request = ReadSabotage(bytes);
  if (!request) return;
  request->saboteur = sender;
  const std::uint16_t target = request->target;
  if (GiftPolicy* policy = PolicyOf(target)) {
    m_peers.FindBot(target)->received.push_back(EncodeSabotage(*request));
    SabotageOutcome outcome{target, sender, {}, {}};
    // A job succeeds only if it was asked for and the policy has it set: asked {1,0,1,0} with
    // policy {1,1,0,0} gives {1,0,0,0}.
    for (size_t i = 0; i < outcome.jobs.size(); ++i) outcome.jobs[i] = request->jobs[i] ? policy->sabotageJobs[i] : 0;
    for (size_t i = 0; i < request->goods.size(); ++i) {
      WireGoods stolen = request->goods[i];
      // Kind and id stay as requested and only the count changes, so the outcome has one entry per
      // requested one, in the same order.
      stolen.count = i < policy->stolen.size() ? policy->stolen[i] : 0;
      outcome.goods.push_back(stolen);
    }
    m_peers.SendToNation(sender, EncodeSabotageOutcome(outcome));
    return;
  }
  m_peers.SendToNation(target, EncodeSabotage(*request));
}

void SabotageRelay::OnSabotageOutcome(std::uint16_t sender, const std::vector<std::uint8_t>& bytes) {
  auto outcome = ReadSabotageOutcome(bytes);
  if (!outcome) return;
  // The sabotaged nation is the one whose session sent it.
  outcome->target = sender;
  // The recipient is the saboteur named in the client's own bytes; only the target is replaced.
  m_peers.SendToNation(outcome->saboteur, EncodeSabotageOutcome(*outcome));
}

void SabotageRelay::OnOffer(std::uint16_t sender, const std::vector<std::uint8_t>& bytes) {
  auto offer = ReadOffer(bytes);
  if (!offer) return;
  const std::uint16_t to = offer->to;
  offer->from = sender;
  GiftPolicy* policy = PolicyOf(to);
  if (!policy) {
    m_peers.SendToNation(to, EncodeOffer(*offer));
    return;
  }
  m_peers.FindBot(to)->received.push_back(EncodeOffer(*offer));
  // A bot answers only an opening offer. An answer that reaches a bot stops here, or two answers
  // could set each other off.
  if (offer->code != NR_OFFER || offer->kind != 0) return;
  // Sender and recipient change places, the offered goods are repeated, and the policy's answer
  // goes out as the kind.
  OfferRequest answer{NR_OFFER_REPLY, to, sender, policy->offerAnswer, offer->goods, policy->response};
  m_peers.SendToNation(sender, EncodeOffer(answer));
}

}  // namespace testworld
