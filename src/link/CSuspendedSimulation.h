#pragma once
// Keeps the nation's simulation suspended for one scope, so a handler resumes it on every way
// out; Keep() leaves it suspended for a notice whose answer resumes it.
#include "model/CNation.h"

class CSuspendedSimulation {
 public:
  explicit CSuspendedSimulation(CNation* nation) : m_nation(nation) {
    if (m_nation) m_nation->SuspendSimulation();
  }
  ~CSuspendedSimulation() { Resume(); }
  CSuspendedSimulation(const CSuspendedSimulation&) = delete;
  CSuspendedSimulation& operator=(const CSuspendedSimulation&) = delete;

  void Resume() {
    if (m_nation) m_nation->ResumeSimulation();
    m_nation = nullptr;
  }
  void Keep() { m_nation = nullptr; }

 private:
  CNation* m_nation;
};
