#pragma once
// The walk over every registered dialog template: a made dialog checked against its template
// (every control there with its id and class, inside the client area, no two visible controls of
// one group overlapping, every label's text fitting its rectangle in the dialog's font), the
// dialog inside the pane that shows it, the templates a walk left out, and a contact sheet of
// the dialogs drawn.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/support/Capture.h"

namespace dmtest {

// Every fault of the made dialog against its template, each as a line naming the template and
// the control; empty when sound. Controls in `overhangs` may lie outside the client area. Runs
// on the user-interface thread.
std::vector<std::string> CheckDialog(const DialogTemplate& dialogTemplate, CWnd* dialog,
                                     const std::set<UINT>& overhangs = {});

// A fault line when the dialog's window does not lie wholly inside `area` (client coordinates
// of the dialog's parent, the pane it is shown in; desktop coordinates for a pop-up); empty
// when it does.
std::string CheckInPane(const DialogTemplate& dialogTemplate, CWnd* dialog, const CRect& area);

// The registered templates that are neither walked nor omitted.
std::vector<UINT> UnwalkedTemplates(const std::set<UINT>& walked, const std::map<UINT, const char*>& omitted);

// The pictures of dialogs side by side in rows, on black, for looking at.
class ContactSheet {
 public:
  void Add(const Capture& picture) { m_pictures.push_back(picture); }
  bool Empty() const { return m_pictures.empty(); }
  // One picture at most `width` wide (wider dialogs get a row of their own).
  Capture Compose(int width) const;

 private:
  std::vector<Capture> m_pictures;
};

}  // namespace dmtest
