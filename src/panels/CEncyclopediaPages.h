#pragma once
// The encyclopedia's property pages: an information page (a list of entries, each shown with a
// picture, a title, a subtitle and a description) and the help page (a list of topics, each
// shown with a picture and a text). Each keeps the picture slot's place, which an entry without
// a picture gives to its text.
#include "panels/CDMPropertyPage.h"
#include "widgets/CPictureWnd.h"

class CInfoPage : public CDMPropertyPage {
 public:
  CInfoPage();
  // Lays the picture window over the picture's place, hidden, and keeps the places of the
  // picture, the title and the subtitle.
  BOOL OnInitDialog() override;

  CPictureWnd m_picture;
  CRect m_pictureRect;
  CRect m_titleRect;
  CRect m_subtitleRect;
};

class CHelpPage : public CDMPropertyPage {
 public:
  CHelpPage();
  BOOL OnInitDialog() override;

  CPictureWnd m_picture;
  CRect m_pictureRect;
  CRect m_textRect;
};
