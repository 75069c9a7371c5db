// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/calculate.h"
#include "app/handlers.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "fixtures.h"
#include "model/controls.h"
#include "model/tables.h"

using namespace veltrano;
using veltrano::test::error_of;

namespace {

// A folder of this test's own, with its path ending in a slash.
struct Folder {
  // Declared before `path`, because members are initialised in declaration order and `path` reads
  // `dir.path()` in its initialiser.
  test::ScratchDir dir;
  std::string path = dir.path() + "/";
  std::string file(const std::string& name, const std::string& bytes) const {
    // Binary mode writes \r, \n and NUL bytes to disk untouched. The temporary stream closes and
    // flushes at the end of this statement, before the path is handed to a reader.
    std::ofstream(path + name, std::ios::binary) << bytes;
    return path + name;
  }
};

// `lines` lines of `width` characters each, line break included.
std::string text_of(std::size_t lines, std::size_t width) {
  // Each line is "0." followed by width - 3 zeros and a newline, so it is exactly `width` bytes
  // and `width` must be at least 3. For example, text_of(2, 5) gives "0.00\n0.00\n", which is 10
  // bytes.
  std::string line = "0." + std::string(width - 3, '0') + "\n";
  std::string text;
  // The final size is exactly lines × width, so a single reservation covers the whole loop, even
  // for the 4 MiB texts built below.
  text.reserve(lines * width);
  for (std::size_t i = 0; i < lines; ++i) text += line;
  return text;
}

std::string too_large(const std::string& path) {
  // The exact refusal text that load_lift_file is expected to throw for an oversized file. The
  // tests compare it as a whole string, so any change to the wording breaks them.
  return "'" + path + "' is too large for a lift table (more than 4 MiB)";
}

}  // namespace

TEST(Handlers, InchConversionWritesGeneralFormatInPlace) {
  form1.inputdata.assign({"0", "0.1", "1", "-2E-6"});
  convert_inch_buttonClick();
  // Each line is multiplied by 25.4 and written back in general format. For example, -2E-6 × 25.4
  // = -5.08E-5.
  EXPECT_EQ(form1.inputdata.lines(), (std::vector<std::string>{"0", "2.54", "25.4", "-5.08E-5"}));
  // No memory of units: again multiplies again.
  convert_inch_buttonClick();
  // The third line was 25.4 after the first click, and 25.4 × 25.4 = 645.16.
  EXPECT_EQ(form1.inputdata[2], "645.16");

  // The system separator is used both to read and to write: "0,1" reads as 0.1 and is written back
  // as "2,54".
  system_decimal_separator = ',';
  form1.inputdata.assign({"0,1"});
  convert_inch_buttonClick();
  EXPECT_EQ(form1.inputdata[0], "2,54");
}

TEST(Handlers, InchConversionLeavesTheMemoAloneOnABadLine) {
  form1.inputdata.assign({"1", "2", "x"});
  EXPECT_EQ(error_of(convert_inch_buttonClick), "'x' is not a valid floating point value");
  // The first two lines were valid but are unchanged too, so every line is parsed before any is
  // written back.
  EXPECT_EQ(form1.inputdata.lines(), (std::vector<std::string>{"1", "2", "x"}));
  form1.inputdata.clear();
  // An empty memo is no error, and the memo stays empty.
  EXPECT_EQ(error_of(convert_inch_buttonClick), "");
  EXPECT_EQ(form1.inputdata.count(), 0);
}

TEST(Handlers, SmallHandlers) {
  form1.deg10step = false;
  deg10stepClick();
  // With the flag off, one spin step moves 180 to 181; with it on, the next step moves 181 to 191.
  form1.rotate.step(1);
  EXPECT_EQ(form1.rotate.text, "181");
  form1.deg10step = true;
  deg10stepClick();
  form1.rotate.step(1);
  EXPECT_EQ(form1.rotate.text, "191");

  const int expected_x[] = {375, 375, 200, 200, 375};
  // Items 0, 1 and 4 set X_move to 375, and items 2 and 3 set it to 200. The "123" written before
  // each click shows that the value comes from the chosen type, not from what was there.
  for (int item = 0; item < 5; ++item) {
    form1.X_move.text = "123";
    form1.type_select = item;
    type_selectClick();
    EXPECT_EQ(form1.X_move.value(), expected_x[item]);
  }
  EXPECT_EQ(zoom, 0);  // nothing was calculated

  // After FormCreate, format_output writes a comma here. dividersign 1 switches it to a point, and
  // 0 switches it back.
  FormCreate();
  EXPECT_EQ(format_output(12.3456, 4), "12,3456");
  form1.dividersign = 1;
  dividersignClick();
  EXPECT_EQ(format_output(12.3456, 4), "12.3456");
  form1.dividersign = 0;
  dividersignClick();
  EXPECT_EQ(format_output(12.3456, 4), "12,3456");

  form1.inputdata.assign({"1"});
  cleardataClick();
  EXPECT_EQ(form1.inputdata.count(), 0);
}

TEST(Handlers, RotateChangeCalculatesOnlyWithAutoUpdate) {
  test::set_lift({0, 3, 0});
  form1.autoupdate = false;
  // Without auto-update, rotateChange leaves liftedit empty. With it, a calculation shows the peak
  // of {0, 3, 0} to four decimals.
  rotateChange();
  EXPECT_EQ(form1.liftedit, "");
  form1.autoupdate = true;
  rotateChange();
  EXPECT_EQ(form1.liftedit, "3.0000");
}

TEST(Handlers, GeneratePassClearsListsFirstAndFlagsAfterAnError) {
  form1.XYcoordinates.assign({"a"});
  form1.XYequalcoordinates.assign({"b"});
  form1.calclines = "1";
  form1.adddegreenumbers = form1.addZcoord = form1.radiuscalc = true;
  form1.inputdata.assign({"0", "bad"});
  // The lists and calclines, filled above, are emptied before the bad line is reached. The flags
  // set from the three checkboxes must read zero after the failed pass.
  EXPECT_EQ(error_of(genXYcoordClick), "'bad' is not a valid floating point value");
  EXPECT_EQ(form1.XYcoordinates.count(), 0);
  EXPECT_EQ(form1.XYequalcoordinates.count(), 0);
  EXPECT_EQ(form1.calclines, "");
  EXPECT_EQ(generate_mode + add_degree_numbers + add_z + radius_values, 0);
}

TEST(LoadLiftFile, LineEndsAndEightBitText) {
  const Folder dir;
  // \r\n, \n and a lone \r all end a line, and the final \r\n adds no empty fifth line.
  load_lift_file(dir.file("lift.txt", "0\r\n1.5\n2\r3\r\n"));
  EXPECT_EQ(form1.inputdata.lines(), (std::vector<std::string>{"0", "1.5", "2", "3"}));
  // A byte above 0x7F is read as Latin-1 and stored as UTF-8. utf8_to_latin1 maps it back, and a
  // character with no 8-bit form becomes '?'.
  load_lift_file(dir.file("latin1.txt", "1\xb5m"));
  EXPECT_EQ(form1.inputdata[0], "1\xc2\xb5m");  // the micro sign, as UTF-8
  EXPECT_EQ(utf8_to_latin1(form1.inputdata[0]), "1\xb5m");
  EXPECT_EQ(utf8_to_latin1("\xe2\x82\xac"), "?");  // no euro sign in 8 bits
}

TEST(LoadLiftFile, TextUpToTheBoundLoadsWhole) {
  // 4096 lines of 1024 bytes: exactly 4 MiB, the largest file taken.
  const Folder dir;
  // 4096 × 1024 = 4,194,304 bytes.
  const std::string text = text_of(4096, 1024);
  ASSERT_EQ(text.size(), kLiftFileMaxBytes);
  load_lift_file(dir.file("bound.txt", text));
  ASSERT_EQ(form1.inputdata.count(), 4096);
  // All lines are equal, so the last one must match the first line without its newline, which is
  // 1023 bytes.
  EXPECT_EQ(form1.inputdata[4095], text.substr(0, 1023));
}

TEST(LoadLiftFile, RefusalsNameTheFileAndKeepTheMemo) {
  const Folder dir;
  // A fixed seed makes the noise identical on every run. Among 2^20 random bytes, NUL bytes are
  // all but certain.
  std::mt19937 random(12345);
  std::string noise(1 << 20, ' ');
  for (char& c : noise) c = static_cast<char>(random());

  const std::string sparse = dir.path + "sparse.txt";
  std::ofstream(sparse).close();
  // All NUL bytes and no disk space: refused as too large, which it can only
  // be when the size was looked at before anything was read.
  std::filesystem::resize_file(sparse, std::uintmax_t{300} << 20);
  // The bound plus one byte: 4,194,305 bytes.
  const std::string over = dir.file("over.txt", text_of(4096, 1024) + "0");
  // The explicit length keeps the embedded NUL; a plain const char* constructor would stop at it.
  const std::string nul_first = dir.file("nul-first.txt", std::string("1\n\0\n2\n", 6));
  // Past the first chunk of the read.
  const std::string nul_late = dir.file("nul-late.txt", text_of(1200, 1000) + '\0' + "\n");
  const std::string binary = dir.file("random.bin", noise);
  const std::string missing = dir.path + "no/such/file.txt";

  struct Case {
    const char* name;
    std::string path, message;
  };
  const Case cases[] = {
      {"300 MB sparse", sparse, too_large(sparse)},
      {"one byte over", over, too_large(over)},
      {"NUL in the first line", nul_first, "'" + nul_first + "' is not a text file"},
      {"NUL after a megabyte", nul_late, "'" + nul_late + "' is not a text file"},
      {"random bytes", binary, "'" + binary + "' is not a text file"},
      {"endless NUL device", "/dev/zero", "'/dev/zero' is not a text file"},
      {"missing folder", missing, "Cannot open file " + missing},
      {"a folder", dir.path, "Cannot open file " + dir.path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled for each case, so that every case on its own shows that a refusal leaves the memo
    // as it was.
    form1.inputdata.assign({"7", "8"});
    EXPECT_EQ(error_of([&] { load_lift_file(c.path); }), c.message);
    // Not EXPECT_EQ: a memo that took a megabyte of lines would flood the log.
    EXPECT_TRUE(form1.inputdata.lines() == (std::vector<std::string>{"7", "8"}))
        << form1.inputdata.count() << " lines";
  }
}

TEST(LoadLiftFile, APipeIsReadNoFurtherThanTheBound) {
  // A pipe has no size to check first; an endless text on it must still be
  // refused after little more than the bound.
  const Folder dir;
  const std::string path = dir.path + "pipe.txt";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Without this, the writer's write after the reader closes would end the whole test process with
  // SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);  // the writer sees EPIPE once the reader gives up
  // 64 MiB caps the writer, so the thread ends even if the reader never stops.
  const std::size_t endless = std::size_t{64} << 20;
  std::size_t written = 0;
  std::thread writer([&] {
    // Opening a FIFO for writing blocks until load_lift_file opens it for reading on the main
    // thread.
    const int fd = open(path.c_str(), O_WRONLY);
    const std::string block = text_of(64, 1024);
    while (fd >= 0 && written < endless) {
      const ssize_t n = write(fd, block.data(), block.size());
      // Once the reader closes, write fails (EPIPE) and the loop ends.
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    if (fd >= 0) close(fd);
  });
  form1.inputdata.assign({"7"});
  const std::string message = error_of([&] { load_lift_file(path); });
  // `written` is updated by the writer thread, so it is read only after the join.
  writer.join();
  EXPECT_EQ(message, too_large(path));
  // 2 MiB of slack over the bound covers what the pipe held and the reader's last chunk. 64 MiB
  // written would mean the reader went on to the end.
  EXPECT_LT(written, kLiftFileMaxBytes + (std::size_t{2} << 20));
  EXPECT_EQ(form1.inputdata.lines(), std::vector<std::string>{"7"});
}

TEST(LoadLiftFile, TextThatIsNoLiftTableLoadsAndTheCalculationRefusesIt) {
  const Folder dir;
  std::mt19937 random(12345);
  std::string bytes(1 << 20, '\0');
  // Bytes 1 to 255 contain no NUL, so the file passes as text. Random \n and \r bytes break it
  // into far more than 1000 lines.
  for (char& c : bytes) c = static_cast<char>(1 + random() % 255);  // no NUL
  load_lift_file(dir.file("random.txt", bytes));
  EXPECT_GT(form1.inputdata.count(), 1000);
  EXPECT_FALSE(error_of(calculate_lobeClick).empty());

  // 100,000 lines of "0.0\n" are 400,000 bytes, well under the file bound. The calculation still
  // refuses them by count.
  load_lift_file(dir.file("many.txt", text_of(100000, 4)));
  EXPECT_EQ(form1.inputdata.count(), 100000);
  EXPECT_EQ(error_of(calculate_lobeClick),
            "The lift data has 100000 lines; at most 5000 lift values can be used");
}
