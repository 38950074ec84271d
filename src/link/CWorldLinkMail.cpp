// Mail between players, warnings and news flashes, the news lines of the ticker and the
// contact list; the status upload and the claims of the non-player side. The message lists
// and the contact list each have a leaf lock of their own, never taken with the world-link
// lock held.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "model/CCell.h"
#include "model/CCellAddress.h"
#include "model/CCellClaimManager.h"
#include "model/CNation.h"
#include "model/SoundNumbers.h"
#include "net/CRequestProcessor.h"
#include "net/CWireReader.h"
#include "net/CWireWriter.h"
#include "net/IOQEntry.h"
#include "net/ResultCodes.h"
#include "model/NoticeRecords.h"
#include "runtime/LogWriter.h"
#include "model/CScreenPort.h"
#include "model/CNewsTicker.h"

namespace {

// Longer texts are cut rather than refused, so a text of 300 bytes goes out as its first 255.
constexpr int kMaxText = 255;  // a one-byte length counts no more
constexpr int kNewsFlashSeconds = 15;
const COLORREF kTickerGreen = PALETTERGB(0, 255, 0);

// The text cut to what its one-byte length can count.
std::string ShortText(const CCollectableString* text) {
  // A missing text becomes an empty one, so the senders below need just one test for nothing to
  // send.
  if (!text) return {};
  const std::string& whole = text->Text().str();
  return whole.substr(0, std::min<size_t>(whole.size(), kMaxText));
}

void AppendOwned(COwningList& list, RWCollectable* member) {
  if (member) list.append(member);
}

// A deep copy of a list of RWCollectableInt or CCollectableString members.
void CopyMembers(const COwningList& from, COwningList& to) {
  // The target's old members are deleted first, so a caller can hand in the same lists again. A
  // member of neither type, or one whose copy finds no memory, is left out of the copy.
  to.clearAndDestroy();
  for (RWCollectable* member : from) {
    RWCollectable* copy = nullptr;
    if (auto* text = dynamic_cast<CCollectableString*>(member)) {
      copy = new (std::nothrow) CCollectableString(*text);
    } else if (auto* number = dynamic_cast<RWCollectableInt*>(member)) {
      copy = new (std::nothrow) RWCollectableInt(number->value());
    }
    if (copy) to.append(copy);
  }
}

}  // namespace

// ---- Mail ----

int CWorldLink::OnMail(const unsigned char* data, int offset, int length) {
  // A negative length becomes 0 here. Cast straight to size_t it would turn into a huge size and
  // let the reader run past the data.
  CWireReader reader(data + offset, static_cast<size_t>(std::max(length, 0)));
  const int senderId = reader.BE16();
  const std::string sender = reader.Text8();
  const std::string text = reader.Text8();
  // One test after all the reads is enough, and nothing has been stored or shown before it.
  if (!reader.Ok()) {
    WriteLog("Mail of %d bytes ends early. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  // The server decides who may send these two.
  if (sender == "Warning") {
    // A warning returns here, so it enters neither the message lists nor the unread count.
    PostMessageBox(text, BOX_WARNING_MAIL);
    return RC_NONE;
  }
  if (sender == "News Flash") {
    // The null record means a click on this line has no full text to open, unlike the lines from
    // OnNews.
    AnnounceNews(CCollectableString(text.c_str()), kNewsFlashSeconds, nullptr);
    return RC_NONE;
  }
  {
    // Sender id, sender name and text of one message stand at the same index of three lists, so
    // they are added under one hold of the lock, together with the count.
    CLockScope scope(m_messageLock);
    AppendOwned(m_senderIds, new (std::nothrow) RWCollectableInt(senderId));
    AppendOwned(m_senderNames, new (std::nothrow) CCollectableString(sender.c_str()));
    AppendOwned(m_messageTexts, new (std::nothrow) CCollectableString(text.c_str()));
    ++m_unreadCount;
  }
  // The screen is told after the lock's block has ended, so whatever it does in response does not
  // run under m_messageLock. The argument is 0 for mail and 1 for contacts.
  if (m_gameScreen) m_gameScreen->OnMessagesChanged(0);
  return RC_NONE;
}

int CWorldLink::SendPlayerMessage(const CCollectableString* text, const RWOrdered& recipients) {
  const std::string message = ShortText(text);
  // The result 1 means that nothing was sent, while SendBytes gives 0 on success.
  if (message.empty() || recipients.isEmpty()) return 1;
  CWireWriter w(NR_MAIL);
  // The count and the loop below share the limit of 65535. If they differed, the count would not
  // match the ids that follow it.
  w.Text8(message).BE16(static_cast<std::uint16_t>(std::min<size_t>(recipients.entries(), 0xFFFF)));
  for (size_t i = 0; i < recipients.entries() && i < 0xFFFF; ++i) {
    // The cast is unchecked, so the caller must pass a list of RWCollectableInt. Each id goes out
    // as its low 16 bits.
    w.BE16(static_cast<std::uint16_t>(static_cast<const RWCollectableInt*>(recipients.at(i))->value()));
  }
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 0);
}

int CWorldLink::SendMessageToPlayers(const CCollectableString* text) {
  RWOrdered everyone;
  // The list borrows the ids from m_contactIds instead of copying them. The lock has to last until
  // the message is built, because OnContactList deletes those ids when a new list arrives.
  CLockScope scope(m_contactLock);
  for (RWCollectable* id : m_contactIds) everyone.append(id);
  return SendPlayerMessage(text, everyone);
}

void CWorldLink::CopyContacts(COwningList& ids, COwningList& names) {
  // Both lists are copied under one hold, so an id and the name at its index belong to the same
  // contact list.
  CLockScope scope(m_contactLock);
  CopyMembers(m_contactIds, ids);
  CopyMembers(m_contactNames, names);
}

void CWorldLink::CopyMessages(COwningList& ids, COwningList& names, COwningList& texts) {
  CLockScope scope(m_messageLock);
  CopyMembers(m_senderIds, ids);
  CopyMembers(m_senderNames, names);
  CopyMembers(m_messageTexts, texts);
}

void CWorldLink::StoreOwnMessage(const CCollectableString& text, int senderId, const char* senderName,
                                 COwningList& ids, COwningList& names, COwningList& texts) {
  CLockScope scope(m_messageLock);
  // All three objects exist before the first append, so an allocation that throws here leaves the
  // lists at equal length. The unread count stays as it is, since the player wrote this message.
  auto stored = std::make_unique<CCollectableString>(text);
  auto id = std::make_unique<RWCollectableInt>(senderId);
  auto name = std::make_unique<CCollectableString>(senderName);
  m_messageTexts.append(stored.release());
  m_senderIds.append(id.release());
  m_senderNames.append(name.release());
  // CopyMessages takes m_messageLock again while it is held here, so the lock must be one that its
  // own thread can enter twice. Holding it throughout makes the copies end with the message just
  // stored.
  CopyMessages(ids, names, texts);
}

int CWorldLink::GetUnreadCount() {
  CLockScope scope(m_messageLock);
  return m_unreadCount;
}

void CWorldLink::ClearUnreadCount() {
  {
    CLockScope scope(m_messageLock);
    m_unreadCount = 0;
  }
  if (m_gameScreen) m_gameScreen->SetMessageCountText("No messages");
}

void CWorldLink::OpenCellMessage(const CCellAddress& cell) {
  if (!m_gameScreen) return;
  if (auto* data = new (std::nothrow) CellMessageData{cell}) m_gameScreen->PostNotice(NT_CELL_MESSAGE, data, this);
}

int CWorldLink::SendCellMessage(const CCellAddress* cell, const CCollectableString* text) {
  const std::string message = ShortText(text);
  // An empty text or a missing cell sends nothing and gives 1, as in SendPlayerMessage.
  if (!cell || message.empty()) return 1;
  CWireWriter w(NR_CELL_MESSAGE);
  w.U8(static_cast<std::uint8_t>(cell->m_a)).U8(static_cast<std::uint8_t>(cell->m_b));
  w.U8(static_cast<std::uint8_t>(cell->m_c)).U8(static_cast<std::uint8_t>(cell->m_d));
  w.Text8(message);
  return SendBytes(w.Bytes().data(), static_cast<int>(w.Length()), 0);
}

// ---- The contact list ----

int CWorldLink::SendContactPoll() {
  const unsigned char poll = NR_CONTACTS;
  return SendBytes(&poll, 1, 0);
}

int CWorldLink::OnContactList(const unsigned char* data, int offset, int length) {
  // Read whole before it replaces the list: a short request leaves the old one as it was.
  CWireReader reader(data + offset, static_cast<size_t>(std::max(length, 0)));
  const size_t count = reader.BE16();
  std::vector<std::pair<int, std::string>> contacts;
  // The loop ends at the first failed read, so a count of 65535 in a short request does not build
  // 65535 entries. The half-read last entry is dropped with the rest below.
  for (size_t i = 0; i < count && reader.Ok(); ++i) {
    // The id is read in a statement of its own because C++ does not fix the order in which
    // arguments are evaluated. With both reads inside the call, the name could be read first.
    const int id = reader.BE16();
    contacts.emplace_back(id, reader.Text8());
  }
  if (!reader.Ok()) {
    WriteLog("Contact list of %d bytes ends early. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  {
    CLockScope scope(m_contactLock);
    m_contactIds.clearAndDestroy();
    m_contactNames.clearAndDestroy();
    for (const auto& [id, name] : contacts) {
      auto* key = new (std::nothrow) RWCollectableInt(id);
      auto* text = new (std::nothrow) CCollectableString(name.c_str());
      // A contact goes in with both its parts or not at all, which keeps the two lists in step.
      // Deleting the part that is null does nothing.
      if (!key || !text) {
        delete key;
        delete text;
        continue;
      }
      m_contactIds.append(key);
      m_contactNames.append(text);
    }
  }
  if (m_gameScreen) {
    m_gameScreen->OnMessagesChanged(1);
    m_gameScreen->RefreshSpyTargetList();
  }
  return RC_NONE;
}

// ---- News ----

int CWorldLink::OnNews(const unsigned char* data, int offset, int length) {
  CWireReader reader(data + offset, static_cast<size_t>(std::max(length, 0)));
  const int seconds = reader.BE16();
  const std::string ticker = reader.Text16();
  const std::string full = reader.Text16();
  if (!reader.Ok()) {
    WriteLog("News of %d bytes ends early. Request dropped.", length);
    return RC_MISSING_INFO;
  }
  // A click on the line shows the full text.
  auto* record = new (std::nothrow) TickerEvent{TE_NEWS, 0, full};
  if (!record) return RC_NONE;
  AnnounceNews(CCollectableString(ticker.c_str()), seconds, record);
  return RC_NONE;
}

// Takes over the record: it is deleted here when there is no ticker, and otherwise goes to the
// ticker with this object as the receiver of its event. The caller must not touch it afterwards.
void CWorldLink::AnnounceNews(const CCollectableString& text, int seconds, TickerEvent* record) {
  CNewsTicker* ticker = m_gameScreen ? m_gameScreen->GetNewsTicker() : nullptr;
  if (!ticker) {
    delete record;
    return;
  }
  m_gameScreen->PlaySound(SOUND_TELETYPE);
  ticker->AddMessage(&text, kTickerGreen, seconds, record ? this : nullptr, record);
}

bool CWorldLink::OnNewsEvent(TickerEvent* record) {
  if (m_gameScreen) {
    if (auto* data = new (std::nothrow) InfoTextData{record->text, nullptr, 0}) {
      m_gameScreen->PostNotice(NT_INFO_TEXT, data, this);
    }
  }
  // The record ends here even if no notice could be made, so the caller must not use it after this
  // call.
  delete record;
  return true;
}

// ---- Status upload and claims ----

int CWorldLink::SendNationStatus(int critical) {
  if (!m_nation || !m_requestProcessor) return 1;
  int length = 0;
  unsigned char* buffer = m_nation->BuildStatusUpload(length);
  if (!buffer) return 1;
  // Once the processor accepts the buffer it is no longer freed here; a refused one is still ours
  // and must be.
  if (m_requestProcessor->Send(buffer, length, critical)) return 0;
  FreeMessageBuffer(buffer);
  return 1;
}

// Returns 1 when the claim was queued and 0 when it was not, the reverse of SendNationStatus and
// the mail senders.
int CWorldLink::SendCellClaim(const CCellAddress& cell, CCell& record) {
  if (!m_requestProcessor) return 0;
  // One byte of request code and four of cell address come before the record, so a record of 20
  // bytes needs a buffer of 25.
  const int length = 5 + GetCellRecordSize(record);
  unsigned char* buffer = AllocMessageBuffer(length);
  if (!buffer) return 0;
  buffer[0] = NR_CLAIM;
  cell.WriteTo(buffer, 1);
  WriteCellRecord(record, buffer, 5);
  if (m_requestProcessor->Send(buffer, length, 1)) return 1;
  FreeMessageBuffer(buffer);
  return 0;
}

void CWorldLink::ResetMessages() {
  {
    CLockScope scope(m_messageLock);
    m_senderIds.clearAndDestroy();
    m_senderNames.clearAndDestroy();
    m_messageTexts.clearAndDestroy();
    m_unreadCount = 0;
  }
  // The message lock's block has closed by now, so the two locks are held one after the other and
  // not nested.
  CLockScope scope(m_contactLock);
  m_contactIds.clearAndDestroy();
  m_contactNames.clearAndDestroy();
}
