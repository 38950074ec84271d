// Writes the data folder (Images/*.bmp, Sound/*.wav and *.mid, Default.dms) and the C++ table of
// the programs' resources. Output is the same on every run; files whose bytes would not change
// are left alone so that builds stay incremental.
//
//   dmassets <data folder> <resource table .cpp> [<stamp file>]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "assets/art/Catalogue.h"
#include "assets/art/Encode.h"
#include "assets/art/Music.h"
#include "assets/art/Palette.h"
#include "assets/art/Sounds.h"

namespace fs = std::filesystem;

namespace {

// The scenarios the test world knows, on one line.
constexpr const char* kScenarios = "Green Valley~1/Island Kingdoms~2/Iron Age~3";

bool WriteIfChanged(const fs::path& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == bytes) return true;
  }
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "dmassets: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

bool WriteIfChanged(const fs::path& path, const art::Bytes& bytes) {
  return WriteIfChanged(path, std::string(bytes.begin(), bytes.end()));
}

void AppendArray(std::ostringstream& out, const std::string& name, const art::Bytes& bytes) {
  out << "const unsigned char " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) out << (i % 24 ? "" : "\n ") << static_cast<int>(bytes[i]) << ",";
  out << "\n};\n";
}

std::string ResourceTable(const art::PaletteTable& palette) {
  std::ostringstream out, table;
  out << "// Written by dmassets; do not edit.\n#include \"assets/generator/Resources.h\"\n\nnamespace dmres "
         "{\nnamespace {\n";
  AppendArray(out, "kPalette", art::EncodeRiffPalette(palette));
  table << "  {\"PALETTE\", 1, kPalette, sizeof kPalette, nullptr},\n";
  for (const art::ResourcePicture& r : art::ResourcePictures()) {
    std::string name = std::string("k") + r.type + std::to_string(r.id);
    AppendArray(out, name, art::EncodeDib(r.draw(), palette));
    table << "  {\"" << r.type << "\", " << r.id << ", " << name << ", sizeof " << name << ", nullptr},\n";
  }
  table << "  {\"CURSOR\", 147, nullptr, 0, \"hand\"},\n";
  out << "}  // namespace\n\nextern const Resource kResources[] = {\n"
      << table.str() << "};\n"
      << "extern const std::size_t kResourceCount = sizeof kResources / sizeof kResources[0];\n\n}  // namespace "
         "dmres\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dmassets <data folder> <resource table .cpp> [<stamp file>]\n");
    return 2;
  }
  const fs::path data = argv[1];
  const art::PaletteTable& palette = art::GamePalette();
  bool ok = true;
  for (const art::PictureSpec& p : art::Pictures()) {
    ok &= WriteIfChanged(data / "Images" / (p.name + ".bmp"), art::EncodeBmp(p.draw(), palette));
  }
  for (const art::SoundSpec& s : art::Effects()) ok &= WriteIfChanged(data / "Sound" / (s.name + ".wav"), s.make());
  for (const art::TuneSpec& t : art::Tunes())
    ok &= WriteIfChanged(data / "Sound" / (std::string(t.name) + ".mid"), art::ComposeTune(t));
  ok &= WriteIfChanged(data / "Default.dms", std::string(kScenarios));
  ok &= WriteIfChanged(argv[2], ResourceTable(palette));
  if (argc > 3) {
    std::ofstream stamp(argv[3], std::ios::trunc);
    stamp << "generated\n";
  }
  return ok ? 0 : 1;
}
