#pragma once
// What the floors below the application ask of it: its commands (Exit, the objectives), the
// server flag set that travels with the nation's data, its settings and sound switches, and
// its shut-down. Declared here so that they need not know the application; the application
// implements it and hands itself out through the wiring record.
class CAppPort {
 public:
  // Commands of the command panes that the application carries out.
  enum Command {
    CMD_GO_TO = 0, CMD_SCROLL_UP = 1, CMD_SCROLL_DOWN, CMD_SCROLL_LEFT, CMD_SCROLL_RIGHT,
    CMD_SCROLL_LEFT_UP, CMD_SCROLL_RIGHT_UP, CMD_SCROLL_LEFT_DOWN, CMD_SCROLL_RIGHT_DOWN,
    CMD_MARKET = 9, CMD_MESSAGES = 16, CMD_ECONOMY = 17, CMD_EXIT = 18, CMD_OBJECTIVES = 25,
    CMD_NATIONS = 26, CMD_ENCYCLOPEDIA = 28, CMD_OPTIONS = 29, CMD_LOCATOR = 30,
    CMD_PRODUCTION = 31, CMD_GRAPHS = 32, CMD_CELL_STATUS = 33, CMD_CELL_ACTIVITIES = 34,
    CMD_CELL_TERRAIN = 35
  };
  // The argument of a scroll command: the modifier held.
  enum Modifier { MOD_SHIFT = 1, MOD_CONTROL = 2 };

  virtual ~CAppPort() = default;

  // From any thread: a command from another thread, and Exit, run later on the
  // user-interface thread.
  virtual void OnCommand(int command, int argument) = 0;
  // Reads the 64 server flags from the 8 bytes at buffer + offset; answers the bytes read (8).
  virtual int ReadServerFlags(const unsigned char* buffer, int offset) = 0;
  // Writes the flags into ServerFlagsSize() bytes at buffer + offset.
  virtual void WriteServerFlags(unsigned char* buffer, int offset) = 0;
  virtual int ServerFlagsSize() const = 0;
  // Writes a value of the application's settings; nonzero when it was written.
  virtual int WriteProfileString(const char* section, const char* entry, const char* value) = 0;
  // The sound switches, 1 on and 0 off: index 0 the effects, 1 the music.
  virtual int GetOption(int index) = 0;
  // Logs off, stops the threads and empties the components; runs once.
  virtual void Shutdown() = 0;
};
