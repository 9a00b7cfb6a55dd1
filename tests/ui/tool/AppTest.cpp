/*
 * Follows the application's configuration file through one run: read at start, written back when
 * the window is closed, and set aside under a ".bad" name when it cannot be read. The tests
 * prepare files under the fixture's home, call f.start(), then f.closeAndStop(), and read the
 * result from disk. The order matters, because whatever is placed before the start is input, and a
 * LogCapture records only what is logged after it is built. The last test leaves the configuration
 * aside and checks how a document address reaches the desktop.
 */
#include "tool/App.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Utils.h"
#include "tool/AppConfig.h"
#include "tool/ReaderSettings.h"
#include "ui/support/AppFixture.h"
#include "ui/support/LogCapture.h"

namespace folivex::uitest {

using tool::AppConfig;

namespace {

// The folder is made first because an ofstream does not create missing parents. The stream is a
// temporary, so it is flushed and closed before the function returns.
void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(AppTest, FirstRunMakesTheFolderAndWritesTheConfigurationAtTheEnd) {
  AppFixture f;
  LogCapture log("App");
  f.start();
  EXPECT_TRUE(std::filesystem::is_directory(f.home() / ".folivex"));
  // The start only creates the folder; the file must not appear before the close.
  EXPECT_FALSE(std::filesystem::exists(f.configFile()));
  EXPECT_EQ(*f.app.getAppData().getAppConfig(), AppConfig());
  ASSERT_TRUE(f.closeAndStop());
  ASSERT_TRUE(std::filesystem::exists(f.configFile()));
  EXPECT_EQ(*Utils::readZippedAs<AppConfig>(AppConfig::X_STREAM(), f.configFile()), AppConfig());
  EXPECT_EQ(log.text(), "");
}

TEST(AppTest, TheConfigurationReadAtStartIsTheOneWrittenAtTheEnd) {
  AppFixture f;
  auto config = std::make_shared<AppConfig>();
  config->getRecentProjects() = {"/a.crp", "/b.crp"};
  config->setLastProjectFolder("/projects");
  std::filesystem::create_directories(f.configFile().parent_path());
  Utils::writeZipped(AppConfig::X_STREAM(), config, f.configFile());

  tool::AppController& c = f.start();
  EXPECT_EQ(*c.getAppConfig(), *config);
  // This changes the live record after loading, so the final check shows that the close writes the
  // current state and not a copy from the start.
  c.getAppConfig()->getRecentProjects().push_back("/c.crp");
  ASSERT_TRUE(f.closeAndStop());
  EXPECT_EQ(Utils::readZippedAs<AppConfig>(AppConfig::X_STREAM(), f.configFile())->getRecentProjects(),
            (std::vector<std::string>{"/a.crp", "/b.crp", "/c.crp"}));
}

struct DamagedCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string bytes;  // empty: a zero-byte file; "READER": a reader profile as the root record
};

class AppDamagedConfigTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(AppDamagedConfigTest, IsLoggedOnceKeptAsBadAndReplacedAtTheEnd) {
  AppFixture f;
  std::string bytes = GetParam().bytes;
  if (bytes == "READER") {
    // Another record the configuration's reader allows, as the whole file.
    const auto other = f.home() / "reader.cfg";
    Utils::writeZipped(AppConfig::X_STREAM(), std::make_shared<tool::ReaderSettings>(), other);
    bytes = readBytes(other);
  }
  writeBytes(f.configFile(), bytes);
  // An older kept file is replaced by the newer unreadable one.
  const auto bad = std::filesystem::path(f.configFile().string() + ".bad");
  writeBytes(bad, "older");

  // Built before the start, because the load error is logged while the application starts.
  LogCapture log("App");
  f.start();
  // Taken before the close, so the single line expected here can only come from the start.
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u) << log.text();
  const std::string path = std::filesystem::absolute(f.configFile()).string();
  EXPECT_NE(lines[0].find(" ERROR App - Failed to load app config from '" + path + "'!"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("'" + bad.string() + "'"), std::string::npos) << lines[0];
  EXPECT_EQ(*f.app.getAppData().getAppConfig(), AppConfig());
  EXPECT_EQ(readBytes(bad), bytes);

  ASSERT_TRUE(f.closeAndStop());
  EXPECT_EQ(*Utils::readZippedAs<AppConfig>(AppConfig::X_STREAM(), f.configFile()), AppConfig());
  // Compared again after the close: saving the fresh configuration must not touch the kept file.
  EXPECT_EQ(readBytes(bad), bytes);
}

// The length 11 is given because the literal holds a zero byte, at which a plain conversion from
// const char* would stop: 4 escaped bytes plus the 7 of "garbage".
INSTANTIATE_TEST_SUITE_P(Files, AppDamagedConfigTest,
                         ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"Garbage", "not a configuration"},
                                           DamagedCase{"GzipOfGarbage", std::string("\x1f\x8b\x08\x00garbage", 11)},
                                           DamagedCase{"AnotherRecord", "READER"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppTest, AnUnwritableConfigurationIsLoggedAtTheEnd) {
  AppFixture f;
  f.start();
  // A folder where the file should be: the write fails, the end goes on.
  std::filesystem::create_directories(f.configFile() / "in-the-way");
  // Built after the start, so only messages from the close are counted.
  LogCapture log("App");
  ASSERT_TRUE(f.closeAndStop());
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u) << log.text();
  EXPECT_NE(lines[0].find("Failed to save app config to '" + std::filesystem::absolute(f.configFile()).string() + "'!"),
            std::string::npos);
}

TEST(AppTest, ShowDocumentHandsTheAddressToTheDesktop) {
  AppFixture f;
  f.start();
  // The blank in the path checks that the address survives the trip through QUrl unchanged.
  f.app.showDocument(QUrl::fromLocalFile("/tmp/a b.pdf"));
  ASSERT_EQ(f.desktop->opened.size(), 1u);
  EXPECT_EQ(f.desktop->opened[0].toLocalFile(), "/tmp/a b.pdf");
  EXPECT_THROW(f.app.showDocument(QUrl()), std::invalid_argument);
}

}  // namespace folivex::uitest
