/*
 * Lists the pictures and resources to generate, pairing a name with a function that draws it.
 * Pictures and ResourcePictures build their tables once, on the first call, and nothing is drawn
 * until a caller runs an entry's draw function. The Add functions append one group at a time, so
 * their call order and the order of their tables fix the order of the list. Item and profession
 * names come from shared tables that both the name lists and the card pictures read, which keeps
 * the two in step.
 */
#include "assets/art/Catalogue.h"

#include "assets/art/Palette.h"
#include "assets/art/SkinArt.h"

namespace art {
namespace {

// One row per item, holding its names together with what its card shows. AddWorld takes the
// picture from it and ItemPictures the names, so a new item needs a new row here and nothing else
// in these two functions.
struct ItemArt {
  NamedPicture names;
  Icon icon;
  Ramp ramp;
};

const std::vector<ItemArt>& Items() {
  static const std::vector<ItemArt> items = {
      {{"Plough", "ItemPlough"}, Icon::Plough, Ramp::Olive},
      {{"Axe", "ItemAxe"}, Icon::Axe, Ramp::Forest},
      {{"Pickaxe", "ItemPickaxe"}, Icon::Pick, Ramp::Rock},
      {{"Hammer", "ItemHammer"}, Icon::Hammer, Ramp::Steel},
      {{"Sword", "ItemSword"}, Icon::Sword, Ramp::Red},
      {{"Shield", "ItemShield"}, Icon::Shield, Ramp::Blue},
      {{"Bow", "ItemBow"}, Icon::Bow, Ramp::Leather},
      {{"Wagon", "ItemWagon"}, Icon::Wagon, Ramp::Soil},
      {{"Boat", "ItemBoat"}, Icon::Boat, Ramp::Ocean},
      {{"Windmill", "ItemWindmill"}, Icon::Mill, Ramp::Gold},
      {{"Forge", "ItemForge"}, Icon::Flame, Ramp::Clay},
      {{"Granary", "ItemGranary"}, Icon::Crate, Ramp::Sand},
      {{"Herbs", "ItemHerbs"}, Icon::Herbs, Ramp::Grass},
      {{"Medicine", "ItemMedicine"}, Icon::Flask, Ramp::Purple},
      {{"Telescope", "ItemTelescope"}, Icon::Telescope, Ramp::Steel},
      {{"Jewels", "ItemJewels"}, Icon::Gem, Ramp::Cyan},
  };
  return items;
}

// Indexed by profession, in the order of ProfessionPictures: entry 0, the wheat, goes with Farmer
// and entry 5 with Soldier. AddWorld reads it with that list's index, so both must have the same
// length and order.
constexpr Icon kProfessionIcons[] = {Icon::Wheat, Icon::Pick, Icon::Hammer, Icon::Flask, Icon::Heart, Icon::Soldier};

void Add(std::vector<PictureSpec>& list, std::string name, bool transparent, const char* group,
         std::function<Canvas()> draw) {
  list.push_back({std::move(name), transparent, group, std::move(draw)});
}

// Wraps the icon in a function to be run later. The background is kKey, which suits the entries
// that use this, since they are listed as transparent.
std::function<Canvas()> Small(Icon icon) {
  return [icon] { return DrawSmallIcon(icon, kKey); };
}

// The goods icons that appear both as pictures and as bitmap resources.
constexpr Icon kFood = Icon::Apple, kMoney = Icon::Coins, kScience = Icon::Flask, kResource = Icon::Ore,
               kItem = Icon::Crate, kScrap = Icon::ScrapPile, kDiplomacy = Icon::Scroll, kPeople = Icon::People;

void AddSkin(std::vector<PictureSpec>& list) {
  const char* g = "skin";
  // The three tile pictures are listed as opaque, so their top-left colour is not treated as
  // see-through.
  Add(list, "TileBrown1", false, g, DrawBrownTile);
  Add(list, "TileClay", false, g, DrawClayTile);
  Add(list, "BusyTiles", false, g, DrawBusyTiles);
  // A draw function takes no arguments, so drawings that need some are wrapped in a lambda, while
  // those without, such as DrawBusyTiles, are passed directly.
  Add(list, "CmdsGlobal", true, g, [] {
    return DrawButtonStrip({{Icon::Coins, "TRADE"},
                            {Icon::Envelope, "MSGS"},
                            {Icon::Chart, "ECON"},
                            {Icon::Door, "EXIT"},
                            {Icon::GoalFlag, "GOALS"},
                            {Icon::Shields, "DIPLO"},
                            {Icon::Book, "LORE"},
                            {Icon::Gear, "OPTS"}},
                           40, 40);
  });
  Add(list, "CmdsDir", true, g, DrawDirectionStrip);
  Add(list, "CmdsCell", true, g, [] {
    return DrawButtonStrip({{Icon::Magnifier, "FIND"},
                            {Icon::Pick, "MINE"},
                            {Icon::MailOut, "MAIL"},
                            {Icon::Move, "MOVE"},
                            {Icon::Hammer, "BUILD"},
                            {Icon::People, "JOBS"},
                            {Icon::ClaimFlag, "CLAIM"},
                            {Icon::WhiteFlag, "LEAVE"},
                            {Icon::Peace, "CEASE"},
                            {Icon::Scroll, "DEAL"},
                            {Icon::Eye, "SPY"},
                            {Icon::Sword, "FIGHT"},
                            {Icon::Chest, "VAULT"},
                            {Icon::Quill, "NAME"}},
                           40, 40);
  });
  Add(list, "caravan", true, g, [] { return DrawLargeIcon(Icon::Wagon); });
  Add(list, "food", true, g, Small(kFood));
  Add(list, "Money", true, g, Small(kMoney));
  Add(list, "science", true, g, Small(kScience));
  Add(list, "resource", true, g, Small(kResource));
  Add(list, "item", true, g, Small(kItem));
  Add(list, "PopCenters", true, g, [] { return DrawLargeIcon(Icon::Houses); });
  Add(list, "ProfCenters", true, g, [] { return DrawLargeIcon(Icon::Tools); });
  Add(list, "Clock", true, g, DrawClockButtons);
  Add(list, "Scrap", true, g, Small(kScrap));
  Add(list, "Diplomacy", true, g, Small(kDiplomacy));
  Add(list, "People", true, g, Small(kPeople));
  Add(list, "CmdsAnimate", true, g, [] { return DrawTabStrip({"PROD", "GRPH"}, 12, 46); });
  Add(list, "CmdsStatus", true, g, [] { return DrawTabStrip({"S", "A", "T"}, 12, 28); });
  const char* arrows[] = {"uparnorm", "upardepr", "uparhilt", "dnarnorm", "dnardepr", "dnarhilt"};
  // The table holds three up arrows and then three down arrows, with the states in the same order
  // in both halves. Entry 4, "dnardepr", therefore calls DrawScrollArrow(false, 1). The index is
  // captured by value because the function runs after the loop has ended.
  for (int i = 0; i < 6; ++i) Add(list, arrows[i], true, g, [i] { return DrawScrollArrow(i < 3, i % 3); });
}

void AddFrames(std::vector<PictureSpec>& list) {
  const char* parts[] = {"BorderLeft", "BorderTop", "BorderRight", "BorderBottom",
                         "CornerLT",   "CornerRT",  "CornerRB",    "CornerLB"};
  const char* themes[] = {"Pane", "Cell", "Msg"};
  for (int t = 0; t < 3; ++t) {
    for (int p = 0; p < 8; ++p) {
      // The name is the part followed by the theme, so t = 1 and p = 4 give "CornerLTCell". The
      // same numbers select the FrameTheme value and the element of the drawn set, so the two name
      // tables must keep the order of that enum and of DrawFrameSet's result. A call draws the
      // whole set and keeps one piece of it.
      Add(list, std::string(parts[p]) + themes[t], false, "frames",
          [t, p] { return DrawFrameSet(static_cast<FrameTheme>(t))[static_cast<size_t>(p)]; });
    }
  }
}

// The profession names here have no "32" at the end, which keeps them distinct from the cards that
// AddWorld lists, such as "ProfFarmer32".
void AddEconomyFlow(std::vector<PictureSpec>& list) {
  const char* g = "economy";
  // "Food", "Scrap" and "Money" are the skin's pictures (the loader matches names without case).
  Add(list, "ProfFarmer", true, g, [] { return DrawBadgedIcon(Icon::Person, Icon::Wheat); });
  Add(list, "FoodProduction", true, g, [] { return DrawBadgedIcon(Icon::Wheat, Icon::ArrowUp); });
  Add(list, "ProfMiner", true, g, [] { return DrawBadgedIcon(Icon::Person, Icon::Pick); });
  Add(list, "ProfProducer", true, g, [] { return DrawBadgedIcon(Icon::Person, Icon::Hammer); });
  Add(list, "ScrapConversion", true, g, [] { return DrawBadgedIcon(kScrap, Icon::Gear); });
  Add(list, "ResPtProduction", true, g, [] { return DrawBadgedIcon(kMoney, Icon::ArrowUp); });
  Add(list, "ScrapProduction", true, g, [] { return DrawBadgedIcon(kScrap, Icon::ArrowUp); });
}

void AddMap(std::vector<PictureSpec>& list) {
  const char* g = "map";
  Add(list, "CellObjects", true, g, DrawCellObjects);
  Add(list, "PopGauges", true, g, DrawPopGauges);
  Add(list, "landstrip", true, g, DrawLandStrip);
  // Sides run from 1 to 6 and 0 stands for the centre of the cell. The loops keep 30 of the 49
  // pairs: six that start at the centre, six that end there and eighteen that cross the cell.
  for (int entry = 0; entry <= 6; ++entry) {
    for (int exit = 0; exit <= 6; ++exit) {
      // Steps between the two sides around the hexagon; adding 6 keeps the remainder from going
      // negative. Entry 1 and exit 4 give 3, opposite sides, so "path14" is listed. Entry 1 and
      // exit 2 give 5, neighbouring sides, so that pair is skipped, as are a turn of 1 and a
      // return through the same side.
      int turn = (entry - exit + 6) % 6;
      bool first = entry == 0 && exit != 0, last = exit == 0 && entry != 0;
      bool through = entry != 0 && exit != 0 && turn != 0 && turn != 1 && turn != 5;
      if (!first && !last && !through) continue;
      Add(list, "path" + std::to_string(entry) + std::to_string(exit), true, g,
          [entry, exit] { return DrawRoute(entry, exit); });
    }
  }
}

void AddAdvice(std::vector<PictureSpec>& list) {
  struct Advice {
    const char* name;
    Ramp plate;
    Icon symbol;
  };
  const Advice advice[] = {
      {"AdviceSci", Ramp::Purple, Icon::Flask},
      {"AdviceRes", Ramp::Soil, Icon::Ore},
      {"AdviceReduction", Ramp::Stone, Icon::ArrowDown},
      {"AdvicePop", Ramp::Steel, Icon::People},
      {"AdviceIncrease", Ramp::Stone, Icon::ArrowUp},
      {"AdviceEpidemic", Ramp::Lichen, Icon::Cross},
      {"AdviceRiot", Ramp::Red, Icon::Flame},
      {"AdviceFestival", Ramp::Blue, Icon::Star},
      {"AdviceProf", Ramp::Bronze, Icon::Tools},
      {"AdviceCells", Ramp::Ocean, Icon::HexMap},
      {"AdviceCellTerr", Ramp::Grass, Icon::Mountain},
      {"AdviceCellStat", Ramp::Olive, Icon::Chart},
  };
  // The row is captured by value because the table is a local array that is gone by the time the
  // picture is drawn.
  for (const Advice& a : advice) Add(list, a.name, true, "advice", [a] { return DrawAdvicePlate(a.plate, a.symbol); });
}

void AddWorld(std::vector<PictureSpec>& list) {
  for (int t = 0; t < static_cast<int>(Terrain::Count); ++t) {
    Add(list, TerrainOf(static_cast<Terrain>(t)).picture, true, "terrain",
        [t] { return DrawTerrain(static_cast<Terrain>(t)); });
  }
  // The index has to serve three lookups at once: the picture name, the ramp and the icon.
  for (size_t p = 0; p < ProfessionPictures().size(); ++p) {
    Add(list, ProfessionPictures()[p].picture, true, "professions",
        [p] { return DrawCard(ProfessionRamp(static_cast<int>(p)), kProfessionIcons[p]); });
  }
  for (const ItemArt& item : Items()) {
    Add(list, item.names.picture, true, "items", [item] { return DrawCard(item.ramp, item.icon); });
  }
}

}  // namespace

// The list lives in a function-local static, so the returned reference stays valid between calls
// and repeated calls see the same order.
const std::vector<PictureSpec>& Pictures() {
  static const std::vector<PictureSpec> list = [] {
    std::vector<PictureSpec> l;
    AddSkin(l);
    AddFrames(l);
    AddEconomyFlow(l);
    AddMap(l);
    AddAdvice(l);
    AddWorld(l);
    return l;
  }();
  return list;
}

const std::vector<ResourcePicture>& ResourcePictures() {
  static const std::vector<ResourcePicture> list = [] {
    std::vector<ResourcePicture> l;
    struct Kind {
      int id;
      const char* label;
      Icon icon;
    };
    // The icons come from the same constants as the skin pictures, so changing kFood alters both
    // the "food" picture and bitmap 156.
    const Kind kinds[] = {
        {154, "154 resource points", kMoney}, {155, "155 scrap", kScrap},     {156, "156 food", kFood},
        {157, "157 resource", kResource},     {158, "158 science", kScience}, {159, "159 diplomacy", kDiplomacy},
        {160, "160 people", kPeople},         {164, "164 item", kItem}};
    // Black takes the place of kKey as the background here, because these bitmaps are masked by
    // black.
    for (const Kind& k : kinds) l.push_back({"BITMAP", k.id, k.label, [k] { return DrawSmallIcon(k.icon, kBlack); }});
    // Both icon ids get the same drawing, so the lambda has no need to capture the id.
    for (int id : {128, 129}) {
      l.push_back({"ICON", id, "icon " + std::to_string(id), [] { return DrawLargeIcon(Icon::HexMap); }});
    }
    return l;
  }();
  return list;
}

// The position in this list is the profession number that AddWorld hands to ProfessionRamp and
// kProfessionIcons, so reordering it changes which card a name receives.
const std::vector<NamedPicture>& ProfessionPictures() {
  static const std::vector<NamedPicture> list = {{"Farmer", "ProfFarmer32"},     {"Miner", "ProfMiner32"},
                                                 {"Producer", "ProfProducer32"}, {"Scientist", "ProfScientist32"},
                                                 {"Healer", "ProfHealer32"},     {"Soldier", "ProfSoldier32"}};
  return list;
}

const std::vector<NamedPicture>& ItemPictures() {
  static const std::vector<NamedPicture> list = [] {
    std::vector<NamedPicture> l;
    for (const ItemArt& item : Items()) l.push_back(item.names);
    return l;
  }();
  return list;
}

}  // namespace art
