#pragma once
// The application object as the model, the screen and the world link reach it: the server flag
// set that arrives with the nation's data, the commands of its command panes, its settings and
// sound switches, and its shut-down. There is one application object; it makes itself known when
// it is constructed.

class CDriftmantleApp {
 public:
  enum Command { CMD_EXIT = 18, CMD_OBJECTIVES = 25 };

  CDriftmantleApp() { s_instance = this; }
  virtual ~CDriftmantleApp() {
    if (s_instance == this) s_instance = nullptr;
  }
  CDriftmantleApp(const CDriftmantleApp&) = delete;
  CDriftmantleApp& operator=(const CDriftmantleApp&) = delete;

  // The application object, or null while there is none.
  static CDriftmantleApp* Get() { return s_instance; }

  // Reads the 64 server flags from the 8 bytes at buffer + offset; answers the bytes read (8).
  virtual int ReadServerFlags(const unsigned char* buffer, int offset) = 0;
  // Writes the flags as two big-endian words, flags 0-31 first, into ServerFlagsSize() bytes.
  virtual void WriteServerFlags(unsigned char* buffer, int offset) = 0;
  int ServerFlagsSize() const { return 8; }
  // Carries out a command of the command panes.
  virtual void OnCommand(int command, int argument) = 0;
  // Writes a value of the application's settings; nonzero when it was written.
  virtual int WriteProfileString(const char* section, const char* entry, const char* value) = 0;
  // The sound switches, 1 on and 0 off: index 0 the effects, 1 the music.
  virtual int GetOption(int index) {
    (void)index;
    return 1;
  }
  // The shut-down sequence, run by the main frame as it closes.
  virtual void Shutdown() {}

 private:
  static inline CDriftmantleApp* s_instance = nullptr;
};
