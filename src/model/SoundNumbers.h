#pragma once
// The game's sounds by number, as the screen's sound table and the server's notices count them;
// 0 plays nothing. Every caller of PlaySound names its sound here.

enum SoundNumber {
  SOUND_EXPLORE = 1,
  SOUND_ERROR = 2,
  SOUND_NEW_MESSAGE = 3,
  SOUND_FOUND_RESOURCES = 4,
  SOUND_TRADE_RESULT = 5,
  SOUND_CELL_CLAIMED = 6,
  SOUND_CELL_ATTACKED = 7,
  SOUND_DISCOVERY = 8,
  SOUND_WARNING = 9,
  SOUND_PRAISE = 10,
  SOUND_BUILT_ITEM = 11,
  SOUND_CARAVAN_STOP = 12,
  SOUND_TELETYPE = 14,
  SOUND_INTRO = 15,
  SOUND_STORY = 19,
  SOUND_WHOOSH_IN = 20,
  SOUND_WHOOSH_OUT = 21,
  SOUND_SPY = 22,
  SOUND_REPORT_ATTACK = 23,
  SOUND_CARAVAN_START = 25,
  SOUND_GOAL_REACHED = 30,
  SOUND_COUNT = 30
};
