#include "score.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace modgen {
namespace {

constexpr int kEffectArpeggio = 0x0;
constexpr int kEffectVibrato = 0x4;
constexpr int kEffectSetVolume = 0xC;
constexpr int kChordOctave = 1;  // chords sound from C-2

class Parser {
 public:
  Parser(const std::string& text, const std::string& file_name) : text_(text), file_(file_name) {}

  Song Parse() {
    std::istringstream lines(text_);
    std::string line;
    while (std::getline(lines, line)) {
      ++line_number_;
      std::istringstream words(line);
      std::string keyword;
      if (!(words >> keyword) || keyword[0] == '#') continue;  // blank, or a comment line
      Statement(keyword, words, line);
    }
    if (pattern_open_) Fail("pattern '" + song_.patterns.back().name + "' has no 'end'");
    if (song_.order.empty()) Fail("the score has no 'order'");
    return song_;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw ScoreError(file_ + ":" + std::to_string(line_number_) + ": " + message);
  }

  int Number(std::istringstream& words, const char* what, int low, int high) {
    int value = 0;
    if (!(words >> value) || value < low || value > high) {
      Fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
           std::to_string(high));
    }
    return value;
  }

  void Statement(const std::string& keyword, std::istringstream& words, const std::string& line) {
    if (pattern_open_ && keyword != "end") {
      // A channel line starts with its number; other lines continue the one before.
      if (std::isdigit(static_cast<unsigned char>(keyword[0]))) {
        FlushChannel();
        pending_ = line;
        pending_line_ = line_number_;
      } else if (pending_.empty()) {
        Fail("a channel line reads 'CHANNEL INSTRUMENT : ...'");
      } else {
        pending_ += " " + line;
      }
      return;
    }
    if (keyword == "title") {
      std::getline(words >> std::ws, song_.title);
    } else if (keyword == "speed") {
      song_.speed = Number(words, "speed", 1, 31);
    } else if (keyword == "instrument") {
      InstrumentStatement(words);
    } else if (keyword == "drum") {
      std::string symbol, name;
      if (!(words >> symbol >> name) || symbol.size() != 1) Fail("usage: drum CHAR INSTRUMENT");
      drums_[symbol[0]] = InstrumentNumber(name);
    } else if (keyword == "pattern") {
      std::string name;
      if (!(words >> name)) Fail("usage: pattern NAME");
      if (FindPattern(name) >= 0) Fail("pattern '" + name + "' is defined twice");
      song_.patterns.push_back(Pattern{name, {}});
      filled_.fill(false);
      pattern_open_ = true;
    } else if (keyword == "end") {
      if (!pattern_open_) Fail("'end' without 'pattern'");
      FlushChannel();
      pattern_open_ = false;
    } else if (keyword == "order") {
      std::string name;
      while (words >> name) {
        int index = FindPattern(name);
        if (index < 0) Fail("no pattern named '" + name + "'");
        song_.order.push_back(index);
      }
      if (song_.order.size() > 128) Fail("the order list holds at most 128 entries");
    } else {
      Fail("unknown statement '" + keyword + "'");
    }
  }

  void InstrumentStatement(std::istringstream& words) {
    static const std::map<std::string, Wave> kWaves = {
        {"pulse", Wave::Pulse}, {"saw", Wave::Saw},     {"triangle", Wave::Triangle},
        {"kick", Wave::Kick},   {"snare", Wave::Snare}, {"hat", Wave::Hat}};
    Instrument instrument;
    std::string wave;
    if (!(words >> instrument.name >> wave)) Fail("usage: instrument NAME WAVE [OPTION VALUE]...");
    auto found = kWaves.find(wave);
    if (found == kWaves.end()) Fail("unknown wave '" + wave + "'");
    instrument.wave = found->second;
    std::string option;
    while (words >> option) {
      if (option == "volume") {
        instrument.volume = Number(words, "volume", 0, 64);
      } else if (option == "duty") {
        instrument.duty_percent = Number(words, "duty", 1, 99);
      } else if (option == "cycle") {
        instrument.cycle = Number(words, "cycle", 2, 256);
        if (instrument.cycle % 2 != 0) Fail("cycle must be even");
      } else if (option == "vibrato") {
        std::string hex;
        words >> hex;
        instrument.vibrato = static_cast<int>(std::stoul(hex, nullptr, 16)) & 0xFF;
      } else {
        Fail("unknown instrument option '" + option + "'");
      }
    }
    if (song_.instruments.size() == 31) Fail("a module holds at most 31 instruments");
    song_.instruments.push_back(instrument);
  }

  int InstrumentNumber(const std::string& name) {
    for (size_t i = 0; i < song_.instruments.size(); ++i) {
      if (song_.instruments[i].name == name) return static_cast<int>(i) + 1;
    }
    Fail("no instrument named '" + name + "'");
  }

  int FindPattern(const std::string& name) const {
    for (size_t i = 0; i < song_.patterns.size(); ++i) {
      if (song_.patterns[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  void FlushChannel() {
    if (pending_.empty()) return;
    std::string line;
    std::swap(line, pending_);
    int current = line_number_;
    line_number_ = pending_line_;  // errors name the line the channel starts on
    Channel(line);
    line_number_ = current;
  }

  // "CH NAME : tokens": notes for an instrument, "chords ..." for arpeggios, or a drum grid.
  void Channel(const std::string& line) {
    auto colon = line.find(':');
    if (colon == std::string::npos) Fail("a channel line reads 'CHANNEL INSTRUMENT : ...'");
    std::istringstream head(line.substr(0, colon));
    int channel = 0;
    std::string instrument;
    if (!(head >> channel >> instrument) || channel < 1 || channel > kChannels) {
      Fail("channels are numbered 1 to 4");
    }
    if (filled_[channel - 1]) Fail("channel " + std::to_string(channel) + " is given twice");
    filled_[channel - 1] = true;
    std::istringstream body(line.substr(colon + 1));
    if (instrument == "drums") return DrumGrid(channel - 1, body);
    std::string first;
    body >> first;
    if (first == "chords") return Chords(channel - 1, InstrumentNumber(instrument), body);
    body.clear();
    body.seekg(0);
    Notes(channel - 1, InstrumentNumber(instrument), body);
  }

  Cell& At(int row, int channel) { return song_.patterns.back().rows[row][channel]; }

  // "TOKEN/ROWS" with an optional "xN" repeat; returns the token and its rows.
  struct Step {
    std::string token;
    int rows;
    int repeat;
  };
  Step SplitStep(const std::string& word) {
    auto slash = word.find('/');
    if (slash == std::string::npos) Fail("'" + word + "' needs a length: NOTE/ROWS");
    Step step{word.substr(0, slash), 0, 1};
    std::string rest = word.substr(slash + 1);
    auto times = rest.find('x');
    try {
      step.rows = std::stoi(rest.substr(0, times));
      if (times != std::string::npos) step.repeat = std::stoi(rest.substr(times + 1));
    } catch (const std::exception&) {
      Fail("'" + word + "': the length reads ROWS or ROWSxTIMES");
    }
    if (step.rows < 1 || step.repeat < 1) Fail("'" + word + "': lengths start at 1");
    return step;
  }

  int NoteNumber(const std::string& token) {
    static const char* kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                   "F#", "G-", "G#", "A-", "A#", "B-"};
    if (token.size() == 3 && token[2] >= '1' && token[2] <= '3') {
      for (int i = 0; i < 12; ++i) {
        if (token.compare(0, 2, kNames[i]) == 0) return (token[2] - '1') * 12 + i;
      }
    }
    Fail("'" + token + "' is not a note from C-1 to B-3");
  }

  void CheckFilled(int rows, int channel) {
    if (rows != kRows) {
      Fail("channel " + std::to_string(channel + 1) + " has " + std::to_string(rows) +
           " rows; a pattern has 64");
    }
  }

  void Notes(int channel, int instrument, std::istringstream& body) {
    const int vibrato = song_.instruments[instrument - 1].vibrato;
    int row = 0;
    std::string word;
    while (body >> word) {
      Step step = SplitStep(word);
      for (int n = 0; n < step.repeat; ++n) {
        if (row + step.rows > kRows)
          Fail("channel " + std::to_string(channel + 1) + " runs past row 64");
        if (step.token == "r") {
          At(row, channel).effect = kEffectSetVolume;  // volume 0: the note stops
        } else {
          At(row, channel).note = NoteNumber(step.token);
          At(row, channel).instrument = instrument;
          for (int held = 2; vibrato && step.rows >= 6 && held < step.rows; ++held) {
            At(row + held, channel).effect = kEffectVibrato;
            At(row + held, channel).param = vibrato;
          }
        }
        row += step.rows;
      }
    }
    CheckFilled(row, channel);
  }

  void Chords(int channel, int instrument, std::istringstream& body) {
    static const std::map<char, int> kRoots = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                               {'G', 7}, {'A', 9}, {'B', 11}};
    int row = 0;
    std::string word;
    while (body >> word) {
      Step step = SplitStep(word);
      const std::string& name = step.token;
      auto root = name.empty() ? kRoots.end() : kRoots.find(name[0]);
      if (root == kRoots.end()) Fail("'" + name + "' is not a chord such as Am, F or C#m");
      size_t i = 1;
      int note = root->second;
      if (i < name.size() && name[i] == '#') ++note, ++i;
      bool minor = i < name.size() && name[i] == 'm';
      if (minor) ++i;
      if (i != name.size()) Fail("'" + name + "' is not a chord such as Am, F or C#m");
      for (int n = 0; n < step.repeat; ++n) {
        if (row + step.rows > kRows)
          Fail("channel " + std::to_string(channel + 1) + " runs past row 64");
        At(row, channel).note = kChordOctave * 12 + note;
        At(row, channel).instrument = instrument;
        for (int r = row; r < row + step.rows; ++r) {
          At(r, channel).effect = kEffectArpeggio;
          At(r, channel).param = minor ? 0x37 : 0x47;
        }
        row += step.rows;
      }
    }
    CheckFilled(row, channel);
  }

  // One character a row ('.' for none); a grid shorter than 64 rows repeats to fill them.
  void DrumGrid(int channel, std::istringstream& body) {
    std::string grid, part;
    while (body >> part) grid += part;
    if (grid.empty() || kRows % grid.size() != 0) {
      Fail("a drum grid has 64 rows or a length that divides 64");
    }
    for (int row = 0; row < kRows; ++row) {
      char symbol = grid[row % grid.size()];
      if (symbol == '.') continue;
      auto drum = drums_.find(symbol);
      if (drum == drums_.end()) Fail(std::string("no drum for '") + symbol + "'");
      At(row, channel).note = 12;  // C-2: drums play at their recorded rate
      At(row, channel).instrument = drum->second;
    }
  }

  const std::string& text_;
  std::string file_;
  int line_number_ = 0;
  Song song_;
  std::map<char, int> drums_;
  bool pattern_open_ = false;
  std::array<bool, kChannels> filled_{};
  std::string pending_;  // the channel line being read, with its continuation lines
  int pending_line_ = 0;
};

}  // namespace

Song ParseScore(const std::string& text, const std::string& file_name) {
  return Parser(text, file_name).Parse();
}

Song ReadScore(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ScoreError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  return ParseScore(text.str(), path.string());
}

}  // namespace modgen
