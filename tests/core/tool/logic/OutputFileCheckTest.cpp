/*
 * Checks the decision made before an output file is written: write it, ask whether to replace it,
 * or refuse because it is the project's own file. Each case names files in a small folder that the
 * fixture builds afresh and deletes again, and OutputFileCheck::check gets them as full paths
 * together with the crop data. A separate test covers the comparison of two paths through a
 * symbolic link and for files that do not exist.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "support/TestPaths.h"
#include "tool/logic/OutputFileCheck.h"

namespace folivex::tool {
namespace {

namespace fs = std::filesystem;
using Verdict = OutputFileCheck::Verdict;

// Paths are relative to a fresh folder holding "existing.pdf", "project.crp", "source.pdf" and "sub/".
struct CheckCase {
  // Also serves as the test name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* label;
  const char* output;  // nullptr: no output path
  bool temporary;
  const char* projectFile;  // nullptr: never saved
  const char* lastWritten;  // nullptr: nothing written yet
  Verdict expected;
  // Comes last with a default so that a case can leave it out; nullptr stands for a project
  // without a PDF path.
  const char* pdfFile = "source.pdf";  // the project's PDF
};

// GoogleTest finds this function through the namespace of CheckCase, so the two must stay
// together. Without it, a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.label; }

class OutputFileCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override {
    dir = test::freshTempDir("OutputFileCheckTest");
    // Must exist for spellings such as "sub/../existing.pdf" to lead to a file on disk.
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "existing.pdf") << "%PDF";
    std::ofstream(dir / "project.crp") << "<project/>";
    std::ofstream(dir / "source.pdf") << "%PDF";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::optional<fs::path> at(const char* name) const {
    return name == nullptr ? std::nullopt : std::optional<fs::path>(dir / name);
  }

  fs::path dir;
};

TEST_P(OutputFileCheckTest, DecidesWhetherToAsk) {
  const CheckCase& c = GetParam();
  auto cropData = data::CropData::builder().outputTemporary(c.temporary).build();
  // With a null output the path is left unset, which is the input of the "NoPath" case.
  if (c.output != nullptr) cropData->setOutputFilePath((dir / c.output).string());
  EXPECT_EQ(OutputFileCheck::check(*cropData, at(c.projectFile), at(c.pdfFile), at(c.lastWritten)), c.expected);
}

// The cases also fix which rule wins. The project's own file is refused even if it was the last
// one written, and a temporary result is written without a question although "existing.pdf" is
// there.
constexpr std::array CASES{
    CheckCase{"NewFile", "new.pdf", false, "project.crp", nullptr, Verdict::WRITE},
    CheckCase{"ExistingFileNotWrittenByTheProject", "existing.pdf", false, "project.crp", nullptr,
              Verdict::ASK_REPLACE},
    CheckCase{"ExistingFileWrittenLastByTheProject", "existing.pdf", false, "project.crp", "existing.pdf",
              Verdict::WRITE},
    CheckCase{"SameFileByAnotherSpelling", "sub/../existing.pdf", false, "project.crp", "existing.pdf", Verdict::WRITE},
    CheckCase{"ProjectLastWroteAnotherFile", "existing.pdf", false, "project.crp", "new.pdf", Verdict::ASK_REPLACE},
    CheckCase{"TheProjectsOwnFile", "project.crp", false, "project.crp", "project.crp", Verdict::REFUSE_PROJECT_FILE},
    CheckCase{"TheProjectsOwnFileByAnotherSpelling", "sub/../project.crp", false, "project.crp", nullptr,
              Verdict::REFUSE_PROJECT_FILE},
    CheckCase{"UnsavedProject", "existing.pdf", false, nullptr, nullptr, Verdict::ASK_REPLACE},
    CheckCase{"TemporaryResultReplacesNothing", "existing.pdf", true, "project.crp", nullptr, Verdict::WRITE},
    CheckCase{"NoPath", nullptr, false, "project.crp", nullptr, Verdict::WRITE},
    // The engine refuses it with its own message; no question first.
    CheckCase{"TheProjectsPdf", "source.pdf", false, "project.crp", nullptr, Verdict::WRITE},
    CheckCase{"TheProjectsPdfByAnotherSpelling", "sub/../source.pdf", false, "project.crp", nullptr, Verdict::WRITE},
    CheckCase{"ProjectWithoutPdfPath", "source.pdf", false, "project.crp", nullptr, Verdict::ASK_REPLACE, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Outputs, OutputFileCheckTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.label); });

// A plain test gets nothing from the fixture of the same name, so it makes and removes its own
// folder.
TEST(OutputFileCheckTest, SameFileThroughALink) {
  const fs::path dir = test::freshTempDir("OutputFileCheckLink");
  std::ofstream(dir / "book.pdf") << "%PDF";
  fs::create_symlink(dir / "book.pdf", dir / "link.pdf");
  EXPECT_TRUE(OutputFileCheck::sameFile(dir / "link.pdf", dir / "book.pdf"));
  EXPECT_FALSE(OutputFileCheck::sameFile(dir / "other.pdf", dir / "book.pdf"));
  // Neither file exists here, nor does "sub", so the two can match by their normalized paths
  // alone.
  EXPECT_TRUE(OutputFileCheck::sameFile(dir / "missing.pdf", dir / "sub/../missing.pdf"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace folivex::tool
