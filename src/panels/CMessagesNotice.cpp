/*
 * Lists the stored messages in a list box and sends typed text to chosen players through the world
 * link. Refresh lists the messages beyond those held in m_texts and then keeps the new copies as
 * its mark of what is listed. AddMessageLines adds one sender id for each list line, so a chosen
 * line leads to a player through m_contactIds. OnSend turns chosen lines into ids and passes them
 * to SendText, which stores, sends and lists the message. Methods that hold m_lock call others
 * that take it again, so the lock has to stay recursive.
 */
#include "panels/CMessagesNotice.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "link/CWorldLink.h"
#include "panels/CMessagesDialog.h"
#include "panels/PanelResource.h"
#include "model/CScreenServices.h"
#include "widgets/RefillListBox.h"

namespace {

// At most this many characters of one wrapped line are listed.
constexpr int kMaxLineChars = 252;
constexpr const char* kLineIndent = "    ";

int IntAt(const COwningList& list, size_t i) { return static_cast<RWCollectableInt*>(list.at(i))->value(); }
void AppendInt(COwningList& list, int value) {
  if (auto* entry = new (std::nothrow) RWCollectableInt(value)) list.append(entry);
}

// The pointer lasts only as long as the list entry it comes from.
const char* StringAt(const COwningList& list, size_t i) { return static_cast<CCollectableString*>(list.at(i))->Text().c_str(); }

}  // namespace

void CenterListBoxItem(CListBox* list, int index) {
  if (!list || !list->m_hWnd) return;
  CRect client;
  list->GetClientRect(client);
  // Before its font is set a list box has no line height.
  const int lineHeight = std::max(list->GetItemHeight(0), 1);
  list->SetTopIndex(std::max(index - client.Height() / lineHeight / 2, 0));
}

CMessagesNotice::CMessagesNotice(CScreenServices* services, CWorldLink* worldLink)
    : m_services(services), m_worldLink(worldLink) {}

CMessagesNotice::~CMessagesNotice() {
  DestroyPanel();
  // The contacts outlive a closed panel, so DestroyPanel leaves them and they are deleted here.
  m_contactIds.clearAndDestroy();
  m_contactNames.clearAndDestroy();
}

SIZE* CMessagesNotice::GetPanelSize(SIZE* out) {
  *out = SIZE{0, 140};
  return out;
}

void CMessagesNotice::CreatePanel(CWnd* pane, CFont*) {
  m_pane = pane;
  if (m_worldLink) m_worldLink->ClearUnreadCount();
  {
    CLockScope scope(m_lock);
    m_dialog = CPanelDialog::Open(std::make_unique<CMessagesDialog>(pane), pane);
    m_panel = m_dialog;
  }
  if (!m_dialog) return;
  // The players have to be listed before the messages, because Refresh may choose the sender of
  // the newest one among them.
  ReloadContacts();
  Refresh();
}

void CMessagesNotice::DestroyPanel() {
  CLockScope scope(m_lock);
  m_panel = nullptr;
  CPanelDialog::Close(m_dialog);
  ForgetMessages();
}

// These lists go together with the dialog. m_lineSenders describes the lines of its list box, and
// the length of m_texts tells Refresh where to begin; if it stayed, a reopened panel would leave
// out the old messages.
void CMessagesNotice::ForgetMessages() {
  m_lineSenders.clearAndDestroy();
  m_senderIds.clearAndDestroy();
  m_senderNames.clearAndDestroy();
  m_texts.clearAndDestroy();
}

bool CMessagesNotice::OnPanelEvent(const PanelEvent* event) {
  CNotice::OnPanelEvent(event);
  if (!event) return true;
  if (event->id == static_cast<int>(IDC_SEND)) {
    OnSend();
    return true;
  }
  if (event->id == static_cast<int>(IDC_MESSAGE_LIST) && event->kind == PanelEvent::SELECTION_CHANGED) {
    CLockScope scope(m_lock);
    if (!m_dialog) return true;
    const int line = m_dialog->m_messages.GetCurSel();
    if (line >= 0) SelectSenderOfLine(line);
  }
  return true;
}

// A text that wraps into two lines adds three entries, the heading and two indented lines, and the
// same id three times to m_lineSenders. In an empty list the answer is then 2. Without a dialog it
// is -1 and nothing is added.
int CMessagesNotice::AddMessageLines(int id, const char* name, const char* text) {
  CLockScope scope(m_lock);
  if (!m_dialog) return -1;
  CListBox& list = m_dialog->m_messages;
  CString heading;
  heading.Format("%s:", name ? name : "");
  list.AddString(heading);
  AppendInt(m_lineSenders, id);
  m_dialog->m_wrap.SetWindowText(text ? text : "");
  const int lines = m_dialog->m_wrap.GetLineCount();
  for (int i = 0; i < lines; ++i) {
    char buffer[kMaxLineChars + 1] = {};
    // The copied length is taken from n, and a negative n counts as an empty line.
    const int n = m_dialog->m_wrap.GetLine(i, buffer, kMaxLineChars);
    list.AddString((std::string(kLineIndent) + std::string(buffer, static_cast<size_t>(std::max(n, 0)))).c_str());
    AppendInt(m_lineSenders, id);
  }
  const int last = list.GetCount() - 1;
  CenterListBoxItem(&list, last);
  return last;
}

// Messages are recognised as new by position alone. With three entries in m_texts and five stored
// messages, those at 3 and 4 are listed, and then all five copies replace the three old ones.
void CMessagesNotice::Refresh() {
  if (!m_worldLink) return;
  m_worldLink->ClearUnreadCount();
  CLockScope scope(m_lock);
  if (!m_dialog) return;
  COwningList ids, names, texts;
  m_worldLink->CopyMessages(ids, names, texts);
  // The shortest list sets the total, so an index below it is valid in all three.
  const size_t total = std::min({ids.entries(), names.entries(), texts.entries()});
  if (total == 0) {
    ids.clearAndDestroy();
    names.clearAndDestroy();
    texts.clearAndDestroy();
    return;
  }
  CListBox& list = m_dialog->m_messages;
  // Drawing is off while lines are added, to avoid a repaint for each; it has to be turned on
  // again before the list is invalidated.
  list.SetRedraw(FALSE);
  int last = -1;
  int lastIncoming = -1;
  for (size_t i = m_texts.entries(); i < total; ++i) {
    const int id = IntAt(ids, i);
    const std::string name = StringAt(names, i);
    last = AddMessageLines(id, name.c_str(), StringAt(texts, i));
    // The player's own messages and news are no one to reply to, so they never become the proposed
    // recipient.
    if (id != kOwnId && name != "News Flash") lastIncoming = last;
  }
  // A reply goes to the sender of the newest message unless someone is chosen already.
  if (lastIncoming >= 0 && m_dialog->m_players.GetSelCount() == 0) SelectSenderOfLine(lastIncoming);
  if (last >= 0) CenterListBoxItem(&list, last);
  list.SetRedraw(TRUE);
  list.Invalidate();
  m_senderIds.clearAndDestroy();
  m_senderNames.clearAndDestroy();
  m_texts.clearAndDestroy();
  // The pointers pass to the member lists, which own them from now on. So the local lists must not
  // be destroyed as a whole; just the entries past the total are deleted.
  for (size_t i = 0; i < total; ++i) {
    m_senderIds.append(ids.at(i));
    m_senderNames.append(names.at(i));
    m_texts.append(texts.at(i));
  }
  for (size_t i = total; i < ids.entries(); ++i) delete ids.at(i);
  for (size_t i = total; i < names.entries(); ++i) delete names.at(i);
  for (size_t i = total; i < texts.entries(); ++i) delete texts.at(i);
}

void CMessagesNotice::ReloadContacts() {
  if (!m_worldLink) return;
  CLockScope scope(m_lock);
  // Ids and names are replaced together and the list box is refilled under the same lock, so that
  // a line index can be used in m_contactIds.
  m_worldLink->CopyContacts(m_contactIds, m_contactNames);
  if (m_dialog) RefillListBox(&m_dialog->m_players, &m_contactNames);
}

void CMessagesNotice::SelectSenderOfLine(int line) {
  CLockScope scope(m_lock);
  if (!m_dialog || line < 0 || static_cast<size_t>(line) >= m_lineSenders.entries()) return;
  const int sender = IntAt(m_lineSenders, static_cast<size_t>(line));
  // A line of the player's own leaves the present choice as it is.
  if (sender == kOwnId) return;
  CListBox& players = m_dialog->m_players;
  for (size_t i = 0; i < m_contactIds.entries(); ++i) {
    const int index = static_cast<int>(i);
    if (IntAt(m_contactIds, i) != sender) {
      players.SetSel(index, FALSE);
      continue;
    }
    players.SetTopIndex(index);
    players.SetSel(index, TRUE);
  }
}

// Reads the panel under the lock, releases it for the chat command, the error box and the sending,
// and takes it again to empty the edit. The choice is therefore copied out first.
void CMessagesNotice::OnSend() {
  std::vector<int> chosen;
  CCollectableString text;
  int count = 0;
  {
    CLockScope scope(m_lock);
    if (!m_dialog || !m_dialog->UpdateData(TRUE)) return;
    if (m_dialog->m_text.IsEmpty()) return;
    text.SetText(m_dialog->m_text);
    CListBox& players = m_dialog->m_players;
    count = players.GetCount();
    int selected = players.GetSelCount();
    // If there is just one player, no choice is needed.
    if (selected == 0 && count == 1) {
      players.SetSel(0, TRUE);
      selected = 1;
    }
    if (selected > 0) {
      chosen.resize(static_cast<size_t>(selected));
      // Shrinks to the number of indexes really delivered; a negative answer for failure becomes
      // an empty choice.
      chosen.resize(static_cast<size_t>(std::max(players.GetSelItems(selected, chosen.data()), 0)));
    }
  }
  if (chosen.empty()) {
    // Run outside the notice lock: a command may run the non-player nations' pass.
    if (m_worldLink && m_worldLink->RunChatCommand(text.Text().c_str())) return;
    if (m_services) {
      m_services->ShowError(count == 0 ? "There is no one to send the message to!"
                                       : "Please choose recipient(s) for this message");
    }
    return;
  }
  COwningList recipients;
  {
    CLockScope scope(m_lock);
    for (int index : chosen) {
      // The contacts may have been reloaded since the choice was read, so an index past their end
      // is skipped.
      if (index >= 0 && static_cast<size_t>(index) < m_contactIds.entries()) {
        AppendInt(recipients, IntAt(m_contactIds, static_cast<size_t>(index)));
      }
    }
  }
  SendText(text, recipients);
  recipients.clearAndDestroy();
  CLockScope scope(m_lock);
  // The panel may have been closed while the lock was free. A refused text or a chat command does
  // not get this far and stays in the edit.
  if (!m_dialog) return;
  m_dialog->m_text.Empty();
  m_dialog->UpdateData(FALSE);
  m_dialog->GotoDlgCtrl(m_dialog->GetDlgItem(IDC_MESSAGE_EDIT));
}

void CMessagesNotice::SendText(const CCollectableString& text, const RWOrdered& recipients) {
  if (!m_worldLink) return;
  {
    CLockScope scope(m_lock);
    // Known as listed already, so that the next refresh does not list it again.
    m_worldLink->StoreOwnMessage(text, kOwnId, kOwnName, m_senderIds, m_senderNames, m_texts);
  }
  // SendText has released its own hold on the lock before it sends.
  m_worldLink->SendPlayerMessage(&text, recipients);
  AddMessageLines(kOwnId, kOwnName, text.Text().c_str());
}
