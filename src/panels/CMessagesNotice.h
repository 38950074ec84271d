#pragma once
// The messages notice (type 20): the player's mailbox and chat panel, built once by the game
// screen and shown beside the current notice. It lists the messages the world link keeps, the
// players one can write to, and sends a typed message to the chosen players; a text sent to
// no one may be a chat command. Hiding it forgets what was listed, so every showing lists all
// stored messages once. The notice lock guards the panel and the notice's lists; it is taken
// before the world link's message and contact locks, never after.
#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "panels/CNotice.h"
#include "runtime/CLock.h"

class CListBox;
class CMessagesDialog;
class CScreenServices;
class CWorldLink;

class CMessagesNotice : public CNotice {
 public:
  static constexpr int kOwnId = -1;
  static constexpr const char* kOwnName = "You";

  CMessagesNotice(CScreenServices* services, CWorldLink* worldLink);
  ~CMessagesNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override { return nullptr; }
  void DestroyPanel() override;

  // Lists the messages that arrived since the last refresh.
  void Refresh();
  // Lists the players again, keeping the chosen ones chosen.
  void ReloadContacts();
  // Lists one message (its sender's name, then the text broken into indented lines); answers
  // the index of its last line.
  int AddMessageLines(int id, const char* name, const char* text);
  // Stores the text as the player's own message, sends it and lists it.
  void SendText(const CCollectableString& text, const RWOrdered& recipients);
  // Chooses the sender of the message the line belongs to, and no one else.
  void SelectSenderOfLine(int line);
  void OnSend();
  CMessagesDialog* GetDialog() const { return m_dialog; }

 private:
  void ForgetMessages();

  CLock m_lock;
  CWnd* m_pane = nullptr;
  CMessagesDialog* m_dialog = nullptr;
  COwningList m_lineSenders{2};  // RWCollectableInt per line of the messages list
  COwningList m_contactIds;      // RWCollectableInt, parallel to the players list
  COwningList m_contactNames;    // CCollectableString
  COwningList m_senderIds;       // the messages already listed
  COwningList m_senderNames;
  COwningList m_texts;
  CScreenServices* m_services;
  CWorldLink* m_worldLink;
};

// Scrolls the list box so that the line stands in its middle.
void CenterListBoxItem(CListBox* list, int index);
