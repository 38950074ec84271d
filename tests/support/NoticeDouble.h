#pragma once
// The notices of a screen double, kept as the game screen keeps them, so that a sink meets the
// same rules as with the real screen:
// - a posted notice stays open until its sink closes it; a close deletes the notice and every
//   result the player answered with, at once on the user-interface thread (the thread that made
//   the double) and at the next Pump or answer there when asked for on another thread, as the
//   screen posts it;
// - an answer is given on the user-interface thread with no lock held, and its result belongs to
//   the notice, not to the test;
// - a notice that ends unanswered (dropped, or reset) is deleted and its sink told with null; a
//   close posted before a reset is dropped with it, and a close of its type the sink makes while
//   told reaches no other notice;
// - nothing posts or closes a notice while holding a lock the owner forbids (the view, nation,
//   world, trend-monitor, claim-manager and advisor locks), in builds that record held locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sys/HeldLocks.h"
#include "model/CScreenListener.h"

namespace dmtest {

class NoticeDouble {
 public:
  NoticeDouble() : m_uiThread(std::this_thread::get_id()) {}
  NoticeDouble(const NoticeDouble&) = delete;
  NoticeDouble& operator=(const NoticeDouble&) = delete;

  // A lock nothing may hold while it posts or closes a notice.
  void ForbidWhilePosting(const void* lock, std::string name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_forbidden.emplace_back(lock, std::move(name));
  }

  // PostNotice. `record` goes with the notice (null: the caller keeps the data record).
  void Open(int type, CScreenListener* sink, std::shared_ptr<void> record = nullptr) {
    CheckLocks("posted", type);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_open.push_back(std::make_unique<Notice>(Notice{type, sink, std::move(record), {}}));
  }

  // CloseNotice: the oldest open notice of the type goes, its results with it.
  void Close(int type) {
    CheckLocks("closed", type);
    if (IsUiThread() && type == m_droppedType) return;
    if (!IsUiThread()) {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_postedCloses.push_back(type);
      return;
    }
    std::unique_ptr<Notice> gone;
    std::lock_guard<std::mutex> guard(m_mutex);
    gone = Take(type);
  }

  // ReopenNotice: the notice stays; only the lock rule applies.
  void Reopen(int type) { CheckLocks("reopened", type); }

  // The player answers the oldest open notice of the type with `result`, which the notice keeps
  // until it is closed. False (and a failure) when no such notice is open.
  template <class Result>
  bool Answer(int type, const Result& result) {
    return Give(type, std::make_shared<Result>(result));
  }
  // The player ends a notice that answers no result (newsletter, paged text, goals ...).
  bool AnswerNull(int type) { return Give(type, nullptr); }

  // The oldest open notice of the type ends unanswered: deleted, then its sink told with null.
  bool Drop(int type) {
    Pump();
    std::unique_ptr<Notice> gone;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      gone = Take(type);
    }
    if (!gone) return false;
    ReplyDropped(gone->sink, type);
    return true;
  }

  // Every open notice ends unanswered, oldest first, as the reset drops them; a close asked for
  // before it reaches no notice after it.
  void DropAll() {
    std::vector<std::unique_ptr<Notice>> gone;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      gone.swap(m_open);
      m_postedCloses.clear();
    }
    for (const auto& notice : gone) ReplyDropped(notice->sink, notice->type);
  }

  // Runs the closes asked for on other threads.
  void Pump() {
    if (!IsUiThread()) {
      ADD_FAILURE() << "notices pumped off the user-interface thread";
      return;
    }
    std::vector<std::unique_ptr<Notice>> gone;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (int type : m_postedCloses) gone.push_back(Take(type));
    m_postedCloses.clear();
  }

  // The last result the open notice of the type was answered with, while it stays open.
  template <class Result>
  const Result* LastResult(int type) {
    std::lock_guard<std::mutex> guard(m_mutex);
    Notice* notice = Find(type);
    return notice && !notice->results.empty() ? static_cast<const Result*>(notice->results.back().get()) : nullptr;
  }

  // The calling thread is the user-interface thread from now on (a test that runs the loop's
  // part on a thread of its own).
  void SetUiThread() { m_uiThread = std::this_thread::get_id(); }

  bool IsOpen(int type) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::any_of(m_open.begin(), m_open.end(), [type](const auto& n) { return n->type == type; });
  }

 private:
  struct Notice {
    int type;
    CScreenListener* sink;
    std::shared_ptr<void> record;
    std::vector<std::shared_ptr<void>> results;
  };

  bool IsUiThread() const { return std::this_thread::get_id() == m_uiThread.load(); }

  bool Give(int type, std::shared_ptr<void> result) {
    Pump();
    // Only the notice holds the result: a sink that reads it after closing the notice reads
    // freed memory, as with the screen.
    void* given = result.get();
    CScreenListener* sink = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      Notice* notice = Find(type);
      if (!notice) {
        ADD_FAILURE() << "notice " << type << " answered but not open";
        return false;
      }
      if (result) notice->results.push_back(std::move(result));
      sink = notice->sink;
    }
    Reply(sink, type, given);
    return true;
  }

  void CheckLocks(const char* what, int type) {
    if constexpr (!plat::kThreadChecks) return;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& [lock, name] : m_forbidden) {
      if (plat::HoldsLock(lock)) ADD_FAILURE() << "notice " << type << " " << what << " under the " << name << " lock";
    }
  }

  void Reply(CScreenListener* sink, int type, void* result) {
    if (!IsUiThread()) ADD_FAILURE() << "notice " << type << " answered off the user-interface thread";
    if (plat::HeldLockCount() != 0) ADD_FAILURE() << "notice " << type << " answered under a lock";
    if (sink) sink->OnNoticeReply(type, result);
    if (plat::HeldLockCount() != 0) ADD_FAILURE() << "the sink of notice " << type << " kept a lock";
  }

  void ReplyDropped(CScreenListener* sink, int type) {
    const int saved = std::exchange(m_droppedType, type);
    Reply(sink, type, nullptr);
    m_droppedType = saved;
  }

  Notice* Find(int type) {
    for (const auto& notice : m_open) {
      if (notice->type == type) return notice.get();
    }
    return nullptr;
  }

  std::unique_ptr<Notice> Take(int type) {
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
      if ((*it)->type != type) continue;
      std::unique_ptr<Notice> taken = std::move(*it);
      m_open.erase(it);
      return taken;
    }
    return nullptr;
  }

  std::atomic<std::thread::id> m_uiThread;
  mutable std::mutex m_mutex;
  std::vector<std::unique_ptr<Notice>> m_open;
  std::vector<int> m_postedCloses;
  int m_droppedType = 0;  // of the dropped notice whose sink is told, on the user-interface thread
  std::vector<std::pair<const void*, std::string>> m_forbidden;
};

}  // namespace dmtest
