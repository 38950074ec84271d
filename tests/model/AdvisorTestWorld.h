/*
 * Lets tests drive a real CAdvisor and read what it would show, since the screen and ticker here
 * only record. Advice arrives either as a ticker message, which a test passes on with Click, or
 * through PostNotice once the advisor shows a notice. Tests then answer or drop that notice
 * through the screen's book. The recorders hold raw record pointers, and the fixture's destructor
 * frees those still listed, so a test that releases a ticker record itself must also take its
 * message off the list.
 */
#pragma once
// The advisor wired to the test world's nation, with a screen and a news ticker that record
// what the advisor shows.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FillPorts.h"
#include "SimulationTestWorld.h"
#include "model/CAdvisor.h"
#include "model/NoticeRecords.h"
#include "widgets/CNewsTickerWnd.h"

namespace nation_test {

struct RecordingTicker : CNewsTickerWnd {
  struct Message {
    std::string text;
    COLORREF colour;
    int seconds;
    CEventSink* sink;
    void* record;
  };
  void AddMessage(const CCollectableString* text, COLORREF colour, int seconds, CEventSink* sink,
                  void* record) override {
    messages.push_back({text->Text().str(), colour, seconds, sink, record});
  }
  std::vector<Message> messages;
};

struct AdviceScreen : RecordingGameScreen {
  struct Notice {
    int type;
    void* data;
    CScreenListener* sink;
  };
  // The records stay with `notices` for the test to read; the notices are kept in `book`.
  void PostNotice(int type, void* data, CScreenListener* sink) override {
    notices.push_back({type, data, sink});
    book.Open(type, sink);
  }
  void CloseNotice(int type) override {
    closed.push_back(type);
    book.Close(type);
  }
  void PlaySound(int number) override { sounds.push_back(number); }
  CNewsTickerWnd* GetNewsTicker() override { return &ticker; }
  CImage* LoadRequiredImage(const char* name, bool) override {
    // The name is logged before the lookup, so a request for a picture that is not in the map
    // still shows up in `loaded`.
    loaded.emplace_back(name);
    auto it = pictures.find(name);
    return it == pictures.end() ? nullptr : it->second;
  }
  void LoadImages(CImage* out[], const char* const names[], int count) override {
    for (int i = 0; i < count; ++i) out[i] = LoadRequiredImage(names[i], false);
  }
  void BeginBusy(int reason) override { busy.push_back(reason); }
  void EndBusy(int reason) override { busy.push_back(-reason); }

  RecordingTicker ticker;
  std::vector<Notice> notices;
  std::vector<int> closed;
  std::vector<int> sounds;
  std::vector<int> busy;  // begun reasons, ended ones negative
  std::vector<std::string> loaded;
  std::map<std::string, CImage*> pictures;  // what LoadRequiredImage finds
};

class AdvisorTest : public SimulationTest {
 protected:
  AdvisorTest() {
    m_advisorWiring = m_wiring;
    // Only this copy of the wiring gets the recording screen; m_wiring, which belongs to the
    // simulation, stays as it was.
    m_advisorWiring.gameScreen = &m_adviceScreen;
    FillPorts(m_advisorWiring);
    m_advisor.SetWiring(m_advisorWiring);
  }
  ~AdvisorTest() override {
    for (const RecordingTicker::Message& message : m_adviceScreen.ticker.messages) m_advisor.ReleaseEvent(message.record);
    for (const AdviceScreen::Notice& notice : m_adviceScreen.notices) {
      // Answering or closing a notice leaves its entry in `notices`, so each record is deleted
      // here once. The type decides the cast, because deleting through void* would be undefined.
      if (notice.type == NT_ADVICE) delete static_cast<AdviceData*>(notice.data);
      if (notice.type == NT_ENCYCLOPEDIA) delete static_cast<EncyclopediaData*>(notice.data);
    }
  }
  // The advice notice posted last.
  AdviceData* LastAdvice() {
    for (auto it = m_adviceScreen.notices.rbegin(); it != m_adviceScreen.notices.rend(); ++it) {
      if (it->type == NT_ADVICE) return static_cast<AdviceData*>(it->data);
    }
    return nullptr;
  }
  // The player clicks the ticker message at index i.
  void Click(size_t i) {
    RecordingTicker::Message& message = m_adviceScreen.ticker.messages.at(i);
    message.sink->OnEvent(message.record);
    // Erasing moves later messages down by one, so a test clicking several by index starts with
    // the highest.
    m_adviceScreen.ticker.messages.erase(m_adviceScreen.ticker.messages.begin() + static_cast<long>(i));
  }

  // Declared before the advisor, so that the screen is destroyed after it.
  AdviceScreen m_adviceScreen;
  CComponentWiring m_advisorWiring;
  CAdvisor m_advisor;
};

}  // namespace nation_test
