/*
 * Checks that project and configuration records survive storage: built in memory, turned into XML
 * by the record type's own stream, zipped to disk and read back. The builders below make the
 * expected records, and stored golden texts fix the exact bytes, so a builder and its golden text
 * must change together. Further groups feed damaged XML and broken files and check the kind of
 * failure, then check that a failed write leaves the old file alone. The last group compares the
 * document hash with known values and a reference library. Most file tests start from a fresh
 * temporary folder.
 */
#include <gtest/gtest.h>
#include <murmurhash.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include "support/TestPaths.h"
#include "Utils.h"
#include "data/Gzip.h"
#include "data/MurmurHash3.h"
#include "data/ProjectData.h"
#include "data/XStream.h"
#include "tool/AppConfig.h"

namespace folivex::data {
namespace {

namespace fs = std::filesystem;
using tool::AppConfig;
using tool::ProjectSettings;
using tool::ReaderSettings;
using zef::lang::Decimal;

// Reads in binary mode, so line ends arrive as stored and byte comparisons are exact. A file that
// cannot be opened gives an empty string rather than an error; a missing golden text therefore
// shows up as a failed comparison.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The length comes from the view, not from a terminator, so zero bytes inside the data are written
// too. The stream closes on return, so a caller can read the file straight away.
void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string golden(const std::string& name) { return readText(test::sourceDir() / "core/data/golden" / name); }

// Each frame is copied into an object of its own, while the auto frame data is kept as the pointer
// passed in. Layouts can therefore share auto frame data but not frames, which matters because
// shared objects are written as references.
std::shared_ptr<PageData> layoutOf(geom::Rotation rotation, std::vector<FrameData> frames,
                                   std::shared_ptr<AutoFrameData> autoFrameData) {
  auto page = std::make_shared<PageData>(rotation, std::move(autoFrameData));
  for (const auto& f : frames) page->getFrames().push_back(std::make_shared<FrameData>(f));
  return page;
}

// The two frames differ in their last argument, one unset and one explicitly false, so both states
// pass through the files.
const std::vector<FrameData> kGeneralFrames{FrameData(0, 0, 612, 792, std::nullopt),
                                            FrameData(36, 48.5f, 540, 695.25f, false)};

// The record behind project-frontback-off.xml. The back bounds and both groups' back layouts are
// empty Optionals, not null pointers; the reader keeps these two states apart.
std::shared_ptr<ProjectData> frontBackOffProject() {
  auto project = ProjectData::builder()
                     .pdfFilePath("/home/user/books/sample.pdf")
                     .pdfHashCode("a1b2c3d4")
                     .pagesCount(4)
                     .frontBackPages(false)
                     .autoFrameBounds(std::make_shared<FrameData>(0, 0, 612, 792, std::nullopt))
                     .backAutoFrameBounds(Optional<FrameData>::empty())
                     .excludePages(std::make_shared<PagesRange>(std::set<std::int32_t>{4}))
                     .build();
  auto general = layoutOf(geom::Rotation::R_0, kGeneralFrames, std::make_shared<AutoFrameData>());
  // The values 1.25e-4 and 1.0e7 put a very small and a very large number into the file, so the
  // byte comparison also pins how such numbers are written.
  auto chapter = layoutOf(geom::Rotation::R_90,
                          {FrameData(0, 0, 792, 612, std::nullopt), FrameData(1.25e-4f, 10, 700, 580, true)},
                          std::make_shared<AutoFrameData>(30, 1.0e7));
  project->getGroups().push_back(std::make_shared<GroupData>(
      GroupData::GENERAL_GROUP_NAME, std::make_shared<PagesRange>(std::set<std::int32_t>{1, 2, 4}), general,
      Optional<PageData>::empty()));
  project->getGroups().push_back(std::make_shared<GroupData>(
      "Chapter & 'One'", std::make_shared<PagesRange>(std::set<std::int32_t>{3}), chapter, Optional<PageData>::empty()));
  // Page 2 gets a clone of the general layout, not the same pointer. The sharing test expects
  // clone and group layout to hold one and the same auto frame data object after reading, so the
  // clone has to share that part.
  project->getCustomPages()[2] = general->clone();
  return project;
}

// The record behind project-frontback-on.xml. Author, title and output path carry quotes, markup
// characters, a carriage return, a tab and non-ASCII letters, so escaping is part of the byte
// comparison. The front and back switch is not set here and comes from the builder's default.
std::shared_ptr<ProjectData> frontBackOnProject() {
  auto crop = CropData::builder()
                  .outputFormat(CropData::OutputFormat::EPUB)
                  .imageType(CropData::ImageType::BLACK_AND_WHITE)
                  .thickenImages(false)
                  .outputFilePath("/tmp/out & more.epub")
                  .outputTemporary(true)
                  .author("Ann <O'Neil> & \"Co\"\r")
                  .title("\u00DCber \u00C4pfel \u2013 \u65E5\u672C\u8A9E\ttab")
                  .limitPages(true)
                  .limitPagesRange(std::make_shared<PagesRange>(std::set<std::int32_t>{1, 2, 3, 5}))
                  .generateTableOfContents(false)
                  .framesOrientation(CropData::FramesOrientation::LANDSCAPE)
                  .framesScaling(CropData::FramesScaling::FILL)
                  .skipEmptyFrames(true)
                  .build();
  auto project = ProjectData::builder()
                     .cropData(crop)
                     .pdfFilePath("/home/user/books/sample.pdf")
                     .pdfHashCode("00000000")
                     .pagesCount(6)
                     .uniformAutoFrameBounds(false)
                     .autoFrameBounds(std::make_shared<FrameData>(0, 0, 612, 792, std::nullopt))
                     .backAutoFrameBounds(Optional<FrameData>::of(std::make_shared<FrameData>(10, 0, 602, 792, std::nullopt)))
                     .build();
  auto general = layoutOf(geom::Rotation::R_0, kGeneralFrames, std::make_shared<AutoFrameData>());
  project->getGroups().push_back(std::make_shared<GroupData>(GroupData::GENERAL_GROUP_NAME,
                                                             std::make_shared<PagesRange>(6), general,
                                                             Optional<PageData>::of(general->clone())));
  // A NaN never equals itself under plain ==. The equality checks on this project compare
  // separately built objects, so they pass only if the record comparison does not use plain == on
  // this value. The missing frames and the empty pages range below cover empty collections as
  // well.
  auto empty = layoutOf(geom::Rotation::R_270, {}, std::make_shared<AutoFrameData>(0, NAN));
  auto emptyBack = empty->clone();
  // Turning only the clone gives front and back different rotations, 270 and 180, so mixing up the
  // two layouts would show, although both hold the same auto frame data.
  emptyBack->setRotation(geom::Rotation::R_180);
  project->getGroups().push_back(std::make_shared<GroupData>("Empty", std::make_shared<PagesRange>(), empty,
                                                             Optional<PageData>::of(emptyBack)));
  return project;
}

// The record behind config-full.xml, also used as the expected value in the member and link tests.
// The decimals are given as text with differing numbers of places, such as 4.0 and 6.00, and the
// recent projects are deliberately not in alphabetical order.
std::shared_ptr<AppConfig> fullConfig() {
  auto config = std::make_shared<AppConfig>();
  config->setReaderSettings(ReaderSettings::builder()
                                .readerType(ReaderSettings::ReaderType::CUSTOM)
                                .readerName("My \"Reader\"")
                                .cropSettings(std::make_shared<CropSettings>(
                                    Decimal::parse("4.0"), Decimal::parse("6.00"), Decimal::parse("0.1"),
                                    CropSettings::Rotation::CLOCKWISE, 212))
                                .build());
  config->getRecentProjects() = {"/home/user/b.crp", "/home/user/a.crp"};
  // The two settings fill different fields: a.crp has a page number and a zoom type, b.crp only a
  // percentage. Each thus also covers fields left at their builder defaults.
  config->getProjectsSettings()["/home/user/a.crp"] =
      ProjectSettings::builder().pageNumber(12).zoomType(ProjectSettings::ZoomType::FIT_WIDTH).build();
  config->getProjectsSettings()["/home/user/b.crp"] =
      ProjectSettings::builder().zoomPercentage(Decimal::parse("133.33")).build();
  config->setNewProjectPdfFolder("/home/user/pdf");
  config->setLastProjectFolder("/home/user/projects");
  return config;
}

// Holds functions instead of finished records, so each call of make builds a new object while the
// test runs. A test can then compare a record it has read with one that shares nothing with it.
struct GoldenCase {
  const char* file;
  std::shared_ptr<zef::lang::Bean> (*make)();
  const XStream& (*xStream)();
};

// The type of the first record decides the comparison. If the second has another type, the
// reference cast throws std::bad_cast, which the test framework reports as a failure instead of a
// quiet false.
bool sameRecord(const zef::lang::Bean& a, const zef::lang::Bean& b) {
  if (auto* p = dynamic_cast<const ProjectData*>(&a)) return *p == dynamic_cast<const ProjectData&>(b);
  return dynamic_cast<const AppConfig&>(a) == dynamic_cast<const AppConfig&>(b);
}

class GoldenFileTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFileTest, WritesTheExactBytes) {
  EXPECT_EQ(GetParam().xStream().toXML(*GetParam().make()), golden(GetParam().file));
}

// Value equality does not show whether two fields point to one object. Writing the record again
// does, because a shared object is written as a reference; lost sharing would change the bytes.
TEST_P(GoldenFileTest, ReadsBackEqualAndWritesTheSameBytesAgain) {
  auto read = GetParam().xStream().fromXML(golden(GetParam().file));
  EXPECT_TRUE(sameRecord(*read, *GetParam().make()));
  EXPECT_EQ(GetParam().xStream().toXML(*read), golden(GetParam().file));
}

// The stored file is unpacked once directly and once through readZipped. The direct look proves
// that the zipped content is the golden text, which a write and read with matching mistakes would
// not.
TEST_P(GoldenFileTest, GoesThroughTheGzipFile) {
  fs::path file = test::freshTempDir("golden") / "stored.crp";
  auto record = GetParam().make();
  Utils::writeZipped(GetParam().xStream(), record, file);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(Gzip::decompress(in), golden(GetParam().file));
  EXPECT_TRUE(sameRecord(*Utils::readZipped(GetParam().xStream(), file), *record));
}

// The lambdas convert to the base pointer explicitly because a function pointer's return type has
// to match exactly; a shared_ptr to a derived record is a different type. They capture nothing, as
// the conversion to a plain function pointer demands.
INSTANTIATE_TEST_SUITE_P(
    Files, GoldenFileTest,
    ::testing::Values(
        GoldenCase{"project-frontback-off.xml", [] { return std::shared_ptr<zef::lang::Bean>(frontBackOffProject()); },
                   &ProjectData::X_STREAM},
        GoldenCase{"project-frontback-on.xml", [] { return std::shared_ptr<zef::lang::Bean>(frontBackOnProject()); },
                   &ProjectData::X_STREAM},
        GoldenCase{"config-default.xml", [] { return std::shared_ptr<zef::lang::Bean>(std::make_shared<AppConfig>()); },
                   &AppConfig::X_STREAM},
        GoldenCase{"config-full.xml", [] { return std::shared_ptr<zef::lang::Bean>(fullConfig()); },
                   &AppConfig::X_STREAM}));

TEST(ProjectFileTest, SharingReadsBackShared) {
  auto off = std::dynamic_pointer_cast<ProjectData>(ProjectData::X_STREAM().fromXML(golden("project-frontback-off.xml")));
  ASSERT_TRUE(off);
  // Comparing two shared_ptr compares addresses, so this demands one object reached by two paths,
  // not two equal ones.
  EXPECT_EQ(off->getCustomPages().at(2)->getAutoFrameData(), off->getGroups()[0]->getPageData()->getAutoFrameData());
  // The Optional itself must exist and be empty. An absent element gives a null pointer instead,
  // as the next test shows.
  EXPECT_TRUE(off->getBackAutoFrameBounds()->isEmpty());
  for (const auto& group : off->getGroups()) EXPECT_TRUE(group->getBackPageData()->isEmpty());

  auto on = std::dynamic_pointer_cast<ProjectData>(ProjectData::X_STREAM().fromXML(golden("project-frontback-on.xml")));
  ASSERT_TRUE(on);
  for (const auto& group : on->getGroups()) {
    EXPECT_EQ(group->getBackPageData()->get()->getAutoFrameData(), group->getPageData()->getAutoFrameData());
  }
  // Tested with isnan because a comparison with NAN would fail even for a correctly read value.
  EXPECT_TRUE(std::isnan(on->getGroups()[1]->getPageData()->getAutoFrameData()->getFrameMergingLevel()));
}

// Fields without element keep the zero value of their type, not the record's default.
TEST(ProjectFileTest, MissingElementsReadAsZeroValues) {
  auto project = std::dynamic_pointer_cast<ProjectData>(ProjectData::X_STREAM().fromXML(
      "<projectData>\n  <cropData>\n    <outputFormat>EPUB</outputFormat>\n  </cropData>\n"
      "  <pagesCount>3</pagesCount>\n</projectData>"));
  ASSERT_TRUE(project);
  EXPECT_EQ(project->getPagesCount(), 3);
  EXPECT_FALSE(project->isFrontBackPages());
  EXPECT_FALSE(project->isUniformAutoFrameBounds());
  // Null, not an empty Optional: code that receives a read project has to check the pointer before
  // asking isEmpty.
  EXPECT_EQ(project->getBackAutoFrameBounds(), nullptr);
  EXPECT_EQ(project->getExcludePages(), nullptr);
  EXPECT_TRUE(project->getGroups().empty());
  const CropData& crop = *project->getCropData();
  EXPECT_EQ(crop.getOutputFormat(), CropData::OutputFormat::EPUB);
  // Enum fields have no zero constant to fall back on, so an absent element leaves them without a
  // value.
  EXPECT_FALSE(crop.getFramesScaling().has_value());
  EXPECT_FALSE(crop.getImageType().has_value());
  EXPECT_FALSE(crop.isThickenImages());
  EXPECT_FALSE(crop.isGenerateTableOfContents());
  EXPECT_EQ(crop.getLimitPagesRange(), nullptr);

  // The reader settings and crop settings elements are both given because a configuration lacking
  // either is refused. Inside them, only the density is filled, so the other fields show what
  // absence yields.
  auto config = std::dynamic_pointer_cast<AppConfig>(AppConfig::X_STREAM().fromXML(
      "<appConfig><readerSettings><cropSettings><displayDensity>150</displayDensity></cropSettings>"
      "</readerSettings></appConfig>"));
  ASSERT_TRUE(config);
  const CropSettings& screen = *config->getReaderSettings()->getCropSettings();
  EXPECT_FALSE(screen.getDisplayMargins().has_value());
  EXPECT_FALSE(config->getReaderSettings()->getReaderType().has_value());
  EXPECT_EQ(screen.getDisplayDensity(), 150);
}

struct DamagedCase {
  const char* name;
  const char* xml;
  const char* message;  // a part of the failure's text
};

class DamagedProjectTest : public ::testing::TestWithParam<DamagedCase> {};

// Only XStreamException is caught. Another exception type would escape and be reported as an
// unexpected one, so each case fixes the type as well as part of the text.
TEST_P(DamagedProjectTest, FailsWithAClearError) {
  try {
    ProjectData::X_STREAM().fromXML(GetParam().xml);
    FAIL() << "read " << GetParam().name;
  } catch (const XStreamException& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Each document has one main defect, and the expected text tells which check has to catch it. Some
// sit right at a border: 2147483648 is one more than the largest 32-bit int, and 1,5 uses a comma
// where a point is needed. Reference paths start at the element carrying them, so ../pagesCount
// climbs to projectData and goes down to its pagesCount, which is a plain value and cannot be
// shared. The entity nbsp belongs to HTML and is not among the five that XML predefines.
INSTANTIATE_TEST_SUITE_P(
    Documents, DamagedProjectTest,
    ::testing::Values(
        DamagedCase{"unknown field", "<projectData><cropData><colour>red</colour></cropData></projectData>",
                    "No field 'colour' in cropData at /projectData/cropData/colour"},
        DamagedCase{"field twice", "<projectData><pagesCount>1</pagesCount><pagesCount>2</pagesCount></projectData>",
                    "given twice"},
        DamagedCase{"not XML", "this is no XML", "Malformed XML"},
        DamagedCase{"truncated XML", "<projectData><pagesCount>1</pages", "Malformed XML"},
        DamagedCase{"empty document", "", "Malformed XML"},
        DamagedCase{"configuration root", "<appConfig/>", "'appConfig' is not allowed"},
        DamagedCase{"unknown root", "<java.lang.Runtime/>", "not allowed"},
        DamagedCase{"two roots", "<projectData/><projectData/>", "More than one root"},
        DamagedCase{"bad int", "<projectData><pagesCount>4x</pagesCount></projectData>", "Not an int: '4x'"},
        DamagedCase{"int out of range", "<projectData><pagesCount>2147483648</pagesCount></projectData>",
                    "Not an int"},
        DamagedCase{"bad boolean", "<projectData><frontBackPages>yes</frontBackPages></projectData>",
                    "Not a boolean"},
        DamagedCase{"bad enum", "<projectData><cropData><imageType>Color</imageType></cropData></projectData>",
                    "No constant 'Color' in ImageType"},
        DamagedCase{"bad float",
                    "<projectData><autoFrameBounds><x>1,5</x></autoFrameBounds></projectData>", "Not a number"},
        DamagedCase{"value with children", "<projectData><pagesCount><x/></pagesCount></projectData>",
                    "Unexpected element 'x' inside a value"},
        DamagedCase{"text in a record", "<projectData>loose<pagesCount>1</pagesCount></projectData>",
                    "Unexpected text"},
        DamagedCase{"unknown entity", "<projectData><pdfFilePath>&nbsp;</pdfFilePath></projectData>",
                    "Unknown entity"},
        DamagedCase{"reference to nowhere",
                    "<projectData><backAutoFrameBounds reference=\"../nothing\"/></projectData>",
                    "Reference leads nowhere"},
        DamagedCase{"reference to a value",
                    "<projectData><pagesCount>1</pagesCount><backAutoFrameBounds reference=\"../pagesCount\"/>"
                    "</projectData>",
                    "holds no object"},
        DamagedCase{"reference of another type",
                    "<projectData><autoFrameBounds/><excludePages reference=\"../autoFrameBounds\"/></projectData>",
                    "another type"},
        DamagedCase{"huge page range", "<projectData><excludePages>1-2147483647</excludePages></projectData>",
                    "Incorrect pages range expression '1-2147483647'!"},
        DamagedCase{"malformed page range", "<projectData><excludePages>3-1</excludePages></projectData>",
                    "Incorrect pages range expression"},
        DamagedCase{"optional without class",
                    "<projectData><backAutoFrameBounds><value><x>1.0</x></value></backAutoFrameBounds></projectData>",
                    "Missing class attribute"},
        DamagedCase{"optional of another class",
                    "<projectData><backAutoFrameBounds><value class=\"pageData\"/></backAutoFrameBounds></projectData>",
                    "Unexpected class 'pageData'"},
        DamagedCase{"list item of another type",
                    "<projectData><groups><frameData/></groups></projectData>", "Expected an element 'groupData'"},
        DamagedCase{"layout without rotation",
                    "<projectData><customPages><entry><int>1</int><pageData><frames/></pageData></entry>"
                    "</customPages></projectData>",
                    "Missing element 'rotation'"},
        DamagedCase{"group without layout",
                    "<projectData><groups><groupData><name>G</name><pagesRange>1</pagesRange></groupData></groups>"
                    "</projectData>",
                    "Missing element 'pageData' at /projectData/groups/groupData"},
        DamagedCase{"group without range",
                    "<projectData><groups><groupData><pageData><rotation>R_0</rotation></pageData></groupData>"
                    "</groups></projectData>",
                    "Missing element 'pagesRange'"},
        DamagedCase{"null frame",
                    "<projectData><autoFrameBounds/><groups><groupData><pagesRange>1</pagesRange><pageData>"
                    "<rotation>R_0</rotation><frames><null/></frames></pageData></groupData></groups></projectData>",
                    "Expected an element 'frameData'"},
        DamagedCase{"entry without value",
                    "<projectData><customPages><entry><int>1</int></entry></customPages></projectData>",
                    "An entry holds a key and a value"}));

// A project whose groups lack fields still gives undo snapshots (clone never fails).
TEST(ProjectFileTest, GroupWithMissingFieldsClones) {
  // Pages range, layout and rotation are given because a group without them is already refused on
  // reading. Name, back layout and frames are what can be absent from a group that was read.
  auto project = std::dynamic_pointer_cast<ProjectData>(ProjectData::X_STREAM().fromXML(
      "<projectData><pagesCount>1</pagesCount><groups><groupData><pagesRange>1</pagesRange><pageData>"
      "<rotation>R_0</rotation></pageData></groupData></groups></projectData>"));
  ASSERT_TRUE(project);
  auto copy = project->clone();
  EXPECT_EQ(*copy, *project);
  EXPECT_FALSE(copy->getGroups()[0]->getName().has_value());
  // The copy keeps the null pointer instead of turning it into an empty Optional, so a snapshot
  // does not differ from its source.
  EXPECT_EQ(copy->getGroups()[0]->getBackPageData(), nullptr);
}

// Malformed UTF-8 reads as U+FFFD, so a record writes back exactly what was read.
TEST(ConfigFileTest, MalformedUtf8ReadsAsReplacementCharacters) {
  // The byte ff occurs nowhere in valid UTF-8. The byte c3 opens a two-byte character, but a <
  // follows; the reader must replace c3 alone and leave the < in place, or the closing tag would
  // be swallowed.
  auto config = std::dynamic_pointer_cast<AppConfig>(AppConfig::X_STREAM().fromXML(
      "<appConfig><readerSettings><cropSettings/></readerSettings><recentProjects><string>a\xff</string>"
      "</recentProjects><lastProjectFolder>b\xc3</lastProjectFolder></appConfig>"));
  ASSERT_TRUE(config);
  EXPECT_EQ(config->getRecentProjects().at(0), "a\xef\xbf\xbd");
  EXPECT_EQ(config->getLastProjectFolder(), "b\xef\xbf\xbd");
}

// Three refusals: no reader settings, reader settings without crop settings, and a root that
// belongs to the other record type.
TEST(ConfigFileTest, ReaderAndScreenMustBePresent) {
  EXPECT_THROW(AppConfig::X_STREAM().fromXML("<appConfig><recentProjects/></appConfig>"), XStreamException);
  EXPECT_THROW(AppConfig::X_STREAM().fromXML("<appConfig><readerSettings/></appConfig>"), XStreamException);
  EXPECT_THROW(AppConfig::X_STREAM().fromXML("<projectData/>"), XStreamException);
}

// Each range of 100000 pages is acceptable alone, but 25 of them make 2500000 pages. The refusal
// must therefore come from a sum kept over the whole document, not from a check on single ranges.
TEST(ProjectFileTest, PageBudgetOfOneDocument) {
  std::string xml = "<projectData><groups>";
  for (int i = 0; i < 25; ++i) {
    xml += "<groupData><pagesRange>1-100000</pagesRange><pageData><rotation>R_0</rotation></pageData></groupData>";
  }
  xml += "</groups></projectData>";
  EXPECT_THROW(ProjectData::X_STREAM().fromXML(xml), XStreamException);
}

// What cannot be read back is not written: the file keeps its previous contents.
TEST(ProjectFileTest, PagesBeyondWhatReadsBackAreRefusedBeforeTheFileIsTouched) {
  const auto dir = test::freshTempDir("project-page-bounds");
  struct Case {
    const char* label;
    std::vector<std::shared_ptr<PagesRange>> ranges;
  };
  // The first case breaks the bound for a single page, 150000 against 100000. The second stays
  // within it but adds up to 21 times 100000, or 2100000 pages. Its vector holds 21 pointers to
  // one range, which is why the loop below clones them.
  const Case cases[] = {
      {"page beyond 100000", {std::make_shared<PagesRange>(150000)}},
      {"more than two million pages in all", std::vector<std::shared_ptr<PagesRange>>(21, std::make_shared<PagesRange>(100000))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto project = ProjectData::builder().pagesCount(150000).build();
    for (std::size_t i = 0; i < c.ranges.size(); ++i) {
      // Copies, so that no range is written as a reference to another.
      project->getGroups().push_back(std::make_shared<GroupData>("g" + std::to_string(i), c.ranges[i]->clone(),
                                                                 std::make_shared<PageData>(),
                                                                 Optional<PageData>::empty()));
    }
    const auto file = dir / "big.crp";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // writeZipped runs. It is no valid project, so any rewriting would be noticed.
    std::ofstream(file) << "previous";
    // The refusal is std::invalid_argument, not FileError: the record is at fault, not the disk.
    EXPECT_THROW(Utils::writeZipped(ProjectData::X_STREAM(), project, file), std::invalid_argument);
    std::ifstream in(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "previous");
  }
  // The largest that reads back is written and read.
  auto project = ProjectData::builder().pagesCount(100000).build();
  project->getGroups().push_back(std::make_shared<GroupData>("all", std::make_shared<PagesRange>(100000),
                                                             std::make_shared<PageData>(), Optional<PageData>::empty()));
  // Exactly 100000 pages must still pass in both directions, so the writer's bound may not be
  // stricter than the reader's.
  Utils::writeZipped(ProjectData::X_STREAM(), project, dir / "largest.crp");
  EXPECT_EQ(Utils::readZippedAs<ProjectData>(ProjectData::X_STREAM(), dir / "largest.crp")->getGroups()[0]->getPagesRange()->getPages().size(),
            100000u);
}

// References into a long list resolve without walking the list each time, so a hand-made
// file of many references to a far element reads in moments instead of hanging.
TEST(ProjectFileTest, ManyReferencesToAFarElementReadQuickly) {
  // With 30000 frames and 30000 references to the last of them, a walk from the start for each
  // reference would take 900 million steps. One prepared lookup per list keeps the work close to
  // the 60000 elements.
  constexpr int kFrames = 30000;
  std::string xml = "<projectData><customPages><entry><int>1</int><pageData><rotation>R_0</rotation><frames>";
  for (int i = 0; i < kFrames; ++i) xml += "<frameData/>";
  // Positions in a reference path count from 1 among siblings of the same name, so
  // frameData[30000] is the frame at index 29999. The two dots lead from the reference up to the
  // frames element.
  const std::string reference = "<frameData reference=\"../frameData[" + std::to_string(kFrames) + "]\"/>";
  for (int i = 0; i < kFrames; ++i) xml += reference;
  xml += "</frames></pageData></entry></customPages></projectData>";
  auto start = std::chrono::steady_clock::now();
  auto project = std::dynamic_pointer_cast<ProjectData>(ProjectData::X_STREAM().fromXML(xml));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(project);
  const auto& frames = project->getCustomPages().at(1)->getFrames();
  ASSERT_EQ(frames.size(), 2u * kFrames);
  // The last entry must be the very object at index 29999. The next check excludes its neighbour
  // at 29998, which a position counted from 0 or 1 wrongly could hit.
  EXPECT_EQ(frames.back(), frames[kFrames - 1]);
  EXPECT_NE(frames.back(), frames[kFrames - 2]);
  // A generous bound: it is there to separate a fast lookup from a repeated walk, not to measure
  // speed.
  EXPECT_LT(seconds, 5.0);
}

TEST(ProjectFileTest, SpecialTextsReadBackUnchanged) {
  auto project = ProjectData();
  // The second text needs its length, 10, because a string made from a bare literal would end at
  // the zero byte after nul. XML 1.0 cannot hold that byte or \x01 in any form, so writer and
  // reader have to agree on their own way of carrying them. The single space and the empty text
  // must come back neither trimmed nor dropped.
  for (std::string text : {std::string("A&B <'\"> \r\n\t end"), std::string("nul\0inside", 10),
                           std::string("\x01\x7f\xc2\x85 \xcd\xb8"), std::string(" "), std::string("")}) {
    project.getCropData()->setAuthor(text);
    auto read = std::dynamic_pointer_cast<ProjectData>(ProjectData::X_STREAM().fromXML(ProjectData::X_STREAM().toXML(project)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getCropData()->getAuthor(), text);
  }
}

// ---------------------------------------------------------------- files

class StoredFileTest : public ::testing::Test {
 protected:
  // The framework makes a new fixture object for each test, so this runs again every time. The
  // tests that count folder entries depend on starting with no files of another test.
  fs::path dir = test::freshTempDir("stored-files");

  // Expects a FileError of the given kind whose text contains the path. FAIL leaves only this
  // helper, so the calling test goes on with its next file.
  void expectReadFails(const fs::path& file, FileError::Kind kind) {
    try {
      Utils::readZipped(ProjectData::X_STREAM(), file);
      FAIL() << "read " << file;
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
};

TEST_F(StoredFileTest, BrokenFilesFailNamingTheFile) {
  std::string good = Gzip::compress(golden("project-frontback-off.xml"));
  // Kind IO covers what cannot be opened or is not gzip at all: a missing file, an empty one,
  // plain text, a folder and a pipe. Kind DAMAGED, further down, means that the gzip data was
  // recognised but its content is unusable.
  expectReadFails(dir / "missing.crp", FileError::Kind::IO);
  writeBytes(dir / "empty.crp", "");
  expectReadFails(dir / "empty.crp", FileError::Kind::IO);
  writeBytes(dir / "plain.crp", golden("project-frontback-off.xml"));
  expectReadFails(dir / "plain.crp", FileError::Kind::IO);
  expectReadFails(dir, FileError::Kind::IO);
  // A pipe fails at once instead of waiting for a writer.
  ASSERT_EQ(mkfifo((dir / "pipe.crp").c_str(), 0600), 0);
  expectReadFails(dir / "pipe.crp", FileError::Kind::IO);
  // The cuts hit different parts of the gzip layout: 5 ends inside the ten-byte fixed header, 20
  // lies shortly after it, half the size falls into the compressed data, and the last cut removes
  // only the four-byte length at the very end. That last one has complete data and must still be
  // refused.
  for (std::size_t cut : {std::size_t{5}, std::size_t{20}, good.size() / 2, good.size() - 4}) {
    writeBytes(dir / "truncated.crp", std::string_view(good).substr(0, cut));
    expectReadFails(dir / "truncated.crp", FileError::Kind::DAMAGED);
  }
  std::string flipped = good;
  // Exclusive or with a nonzero mask is sure to change the byte. Whether the data then fails to
  // unpack or unpacks to something else with a wrong checksum, the result has to be DAMAGED.
  flipped[flipped.size() / 2] ^= 0x55;
  writeBytes(dir / "flipped.crp", flipped);
  expectReadFails(dir / "flipped.crp", FileError::Kind::DAMAGED);
  // From here the gzip layer is intact and the content is wrong: first no XML, then valid XML of a
  // configuration read as a project. Both count as DAMAGED.
  writeBytes(dir / "notxml.crp", Gzip::compress("\x89PNG not xml"));
  expectReadFails(dir / "notxml.crp", FileError::Kind::DAMAGED);
  writeBytes(dir / "config.crp", Gzip::compress(golden("config-default.xml")));
  expectReadFails(dir / "config.crp", FileError::Kind::DAMAGED);
}

// A gzip file may consist of several members whose contents join up. The split after 100 bytes
// ignores the XML structure, so only the joined text can be parsed, and the junk after the last
// member has to be ignored.
TEST_F(StoredFileTest, TrailingBytesAndMembers) {
  std::string xml = golden("config-full.xml");
  std::string half1 = xml.substr(0, 100), half2 = xml.substr(100);
  writeBytes(dir / "members.cfg", Gzip::compress(half1) + Gzip::compress(half2) + "junk");
  auto config = Utils::readZippedAs<AppConfig>(AppConfig::X_STREAM(), dir / "members.cfg");
  EXPECT_EQ(*config, *fullConfig());
}

// A small file that inflates far beyond any real project is refused once the limit is hit.
TEST_F(StoredFileTest, DecompressionBombIsDamaged) {
  z_stream z{};
  // Adding 16 to the window size of 15 makes zlib write a gzip header and trailer instead of its
  // own wrapper.
  ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string zeros(1 << 20, '\0'), out;
  std::vector<unsigned char> buffer(1 << 16);
  // The shift by 20 turns the limit into MiB, and <= adds one round: a limit of 2 MiB would get 3
  // MiB of zeros. The data is fed in blocks, so the full size never has to be in memory.
  for (std::size_t mib = 0; mib <= (Gzip::kDefaultInflateLimit >> 20); ++mib) {
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    bool last = mib == (Gzip::kDefaultInflateLimit >> 20);
    // A completely filled buffer means that zlib may hold more output, so the call is repeated
    // until space is left over. Only then is the input used up and may the next block be set.
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  // Makes sure the file really is small, below 1 MiB, so that a refusal cannot be due to its
  // stored size.
  ASSERT_LT(out.size(), 1u << 20);
  writeBytes(dir / "bomb.crp", out);
  expectReadFails(dir / "bomb.crp", FileError::Kind::DAMAGED);
  // The same limit on a small scale: 5000 bytes against 4096 allowed. Called directly, the failure
  // is a Gzip::Error; through readZipped it arrives as a FileError.
  EXPECT_THROW(Gzip::decompress(Gzip::compress(std::string(5000, 'a')), 4096), Gzip::Error);
}

TEST_F(StoredFileTest, FailedWriteKeepsTheOldFile) {
  fs::path file = dir / "project.crp";
  auto project = frontBackOffProject();
  Utils::writeZipped(ProjectData::X_STREAM(), project, file);
  std::string before = readText(file);

  // A title that does not compress makes the new file far larger than the allowed size,
  // so the write fails part way.
  std::mt19937 random(7);
  // Random letters out of 26 carry about 4.7 bits each, so 200000 of them need roughly 117 KB even
  // when compressed, far above the 16 KiB allowed below. The fixed seed makes each run use the
  // same title.
  std::string title;
  for (int i = 0; i < 200000; ++i) title += static_cast<char>('a' + random() % 26);
  auto bigger = project->clone();
  bigger->setCropData(CropData::builder().title(title).build());

  // By default this signal ends the process when a write passes the size limit. Ignored, the write
  // call returns an error instead, which the code under test can turn into an exception.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered. With the hard limit unchanged, an ordinary user may raise the
  // soft one again afterwards.
  rlimit limited = old;
  limited.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  EXPECT_THROW(Utils::writeZipped(ProjectData::X_STREAM(), bigger, file), FileError);
  // The limit holds for the whole process and would break later tests. EXPECT_THROW does not leave
  // the test when it fails, so this line is reached in that case too.
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(readText(file), before);
  EXPECT_EQ(*Utils::readZippedAs<ProjectData>(ProjectData::X_STREAM(), file), *project);
  // Counts what is in the folder after the failed write; project.crp must be the only entry.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";

  // A folder that does not exist is a file problem and gives FileError. A null record, an empty
  // path and a record handed to the other type's stream are mistakes of the caller and give
  // std::invalid_argument.
  EXPECT_THROW(Utils::writeZipped(ProjectData::X_STREAM(), project, dir / "no-such-folder" / "x.crp"), FileError);
  EXPECT_THROW(Utils::writeZipped(ProjectData::X_STREAM(), nullptr, file), std::invalid_argument);
  EXPECT_THROW(Utils::writeZipped(ProjectData::X_STREAM(), project, ""), std::invalid_argument);
  EXPECT_THROW(Utils::writeZipped(AppConfig::X_STREAM(), project, file), std::invalid_argument);
}

// A file that may not be written is not replaced behind its back: writing it fails as the
// truncation of a read-only file does, and the file stays as it was.
TEST_F(StoredFileTest, AReadOnlyFileIsNotReplaced) {
  fs::path file = dir / "project.crp";
  auto project = frontBackOffProject();
  Utils::writeZipped(ProjectData::X_STREAM(), project, file);
  const std::string before = readText(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto changed = project->clone();
  // The changed page count makes the new record differ from the stored one. With an equal record,
  // the byte comparison below could not tell a replaced file from an untouched one.
  changed->setPagesCount(project->getPagesCount() + 1);
  try {
    Utils::writeZipped(ProjectData::X_STREAM(), changed, file);
    // ADD_FAILURE records the failure without leaving the test, so the content and the folder are
    // still checked when the write wrongly succeeds.
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), FileError::Kind::IO);
    EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
  }
  EXPECT_EQ(readText(file), before);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

// The file behind the link has to receive the new content while the link stays a link. Replacing
// the path itself would turn link.cfg into a plain file and leave real.cfg with the default
// configuration written first.
TEST_F(StoredFileTest, WriteReplacesThroughALink) {
  fs::path real = dir / "real.cfg";
  Utils::writeZipped(AppConfig::X_STREAM(), std::make_shared<AppConfig>(), real);
  fs::create_symlink(real, dir / "link.cfg");
  Utils::writeZipped(AppConfig::X_STREAM(), fullConfig(), dir / "link.cfg");
  EXPECT_TRUE(fs::is_symlink(dir / "link.cfg"));
  EXPECT_EQ(*Utils::readZippedAs<AppConfig>(AppConfig::X_STREAM(), real), *fullConfig());
}

// ---------------------------------------------------------------- identity hash

TEST(PdfHashCodeTest, KnownVectors) {
  // Empty input is valid and hashes to zero, written with all eight digits.
  EXPECT_EQ(Utils::getPdfHashCode(std::vector<unsigned char>{}), "00000000");
  auto bytes = [](std::string_view s) { return std::vector<unsigned char>(s.begin(), s.end()); };
  // 0x248bfa47 and 0x2e4ff723, written least significant byte first.
  EXPECT_EQ(Utils::getPdfHashCode(bytes("hello")), "47fa8b24");
  EXPECT_EQ(Utils::getPdfHashCode(bytes("The quick brown fox jumps over the lazy dog")), "23f74f2e");
  // Bytes come out lowest first, each as two digits: 0d, 0c, 0b, 0a. The zero in front of each
  // digit must not be dropped.
  EXPECT_EQ(MurmurHash3::toText(0x0a0b0c0d), "0d0c0b0a");
}

TEST(PdfHashCodeTest, StreamedEqualsTheReferenceLibrary) {
  std::mt19937 random(42);
  std::vector<unsigned char> data(300000);
  for (auto& b : data) b = static_cast<unsigned char>(random());
  // The hash works on blocks of four bytes, so the short lengths cover each possible remainder
  // from 0 to 3. The others lie on and beside 64 and 65536, with 300000 as a long run.
  for (std::size_t length : {0, 1, 2, 3, 4, 5, 7, 8, 63, 64, 65, 1000, 65535, 65536, 65537, 300000}) {
    std::uint32_t expected = 0;
    lmmh_x86_32(data.data(), static_cast<unsigned>(length), 0, &expected);
    // Pieces of 1, 3 and 5 bytes end in the middle of a block, so update has to carry bytes over
    // to the next call: 7 bytes in pieces of 3 arrive as 3, 3 and 1, and the first block is
    // completed by the second call. The last size, length + 1, hands over everything at once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{4096}, length + 1}) {
      MurmurHash3 hash;
      for (std::size_t at = 0; at < length; at += piece) hash.update(data.data() + at, std::min(piece, length - at));
      EXPECT_EQ(hash.finish(), expected) << length << " in pieces of " << piece;
    }
  }
  // The same 300000 bytes go in as a file, a vector and a stream. They must give one text, since a
  // hash taken one way may be compared with one taken another way.
  fs::path file = test::freshTempDir("hash") / "document.pdf";
  writeBytes(file, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  std::uint32_t whole = 0;
  lmmh_x86_32(data.data(), static_cast<unsigned>(data.size()), 0, &whole);
  EXPECT_EQ(Utils::getPdfHashCode(file), MurmurHash3::toText(whole));
  EXPECT_EQ(Utils::getPdfHashCode(data), MurmurHash3::toText(whole));
  std::istringstream stream(std::string(data.begin(), data.end()));
  EXPECT_EQ(Utils::getPdfHashCode(stream), MurmurHash3::toText(whole));
  // A missing file must raise an error; it may not pass as empty input, whose hash is a valid
  // result.
  EXPECT_THROW(Utils::getPdfHashCode(file.parent_path() / "missing.pdf"), FileError);
}

}  // namespace
}  // namespace folivex::data
