#pragma once
// The services of the game screen that panels and the map reach through an interface; each is
// callable from any thread.

class CCellAddress;
class CImage;

class CScreenServices {
 public:
  virtual ~CScreenServices() = default;

  virtual void ShowError(const char* text) = 0;
  virtual void ShowErrorWithCode(const char* text, int code) = 0;
  virtual void ShowResultCode(int code) = 0;
  virtual void SetStatusText(const char* text, bool isError) = 0;
  virtual void LoadImages(CImage* out[], const char* const names[], int count) = 0;
  virtual CImage* GetSkinImage(int index) = 0;
  virtual CImage* LoadRequiredImage(const char* name, bool required) = 0;
  // Brings the cell into sight on the map.
  virtual void GoToCell(const CCellAddress& cell, int flag) = 0;
};
