/*
 * Runs PdfRenderServiceClient against fake_quillet, a program that follows a script instead of
 * rendering. A test writes the steps to a file and passes that file as the PDF; the program
 * carries them out and logs the arguments, lines and end of input it receives. In page mode the
 * client sends a request as one line and turns the reply, or a failure, into a
 * PageImageRenderResponse. With an output path no request is sent, and finish waits for the
 * renderer to exit. The tests compare responses, results of finish, elapsed times and the log,
 * which is read once the client is done with the process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "service/render/PdfRenderServiceClient.h"
#include "support/TestPaths.h"
#include "zef/ZEFUtils.h"

namespace folivex::service::render {
namespace {

using namespace std::chrono_literals;
using ImageType = PageImageRenderRequest::ImageType;
using zef::ZEFUtils;

// Shared by the tests as plain data: the fake replies from its script, so no such page or image
// has to exist. The blank and the ampersand in the path make the escaping visible.
const PageImageRenderRequest kRequest(2, geom::Rotation::R_180, ImageType::MONOCHROME, 150, true,
                                      "/tmp/page & more.png");
const std::string kSuccessLine = PageImageRenderResponse(true, std::nullopt).serialize();
const std::string kPrefix = "PDF render service failure: ";

std::chrono::steady_clock::duration elapsedSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start;
}

// A scripted stand-in renderer (tests/exec/fake_quillet). The script's path is what the client
// takes for the PDF file, so it holds blanks and non-Latin letters like a real one might.
class FakeRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::freshTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    script_ = dir_ / "Ärger im Büro & 東京.pdf";
  }

  // Writes one step per line, replacing an earlier script, and starts the client on it. Giving an
  // output path selects the final PDF mode.
  std::unique_ptr<PdfRenderServiceClient> start(const std::vector<std::string>& steps,
                                                std::optional<std::filesystem::path> output = std::nullopt) {
    std::ofstream file(script_);
    for (const std::string& step : steps) {
      file << step << "\n";
    }
    // The steps must be on disk before the constructor starts the program, which could otherwise
    // find a script still sitting in the stream's buffer.
    file.close();
    return std::make_unique<PdfRenderServiceClient>(test::binaryDir() / "fake_quillet", script_, output);
  }

  // What the fake received: "arg ..." and "line ..." entries, and "eof".
  std::vector<std::string> received() const {
    // The log lies beside the script, with ".log" added to its full name. If it cannot be opened,
    // the loop ends at once and the list is empty.
    std::ifstream log(script_.string() + ".log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  std::filesystem::path dir_;
  std::filesystem::path script_;
};

TEST_F(FakeRendererTest, SendsTheArgumentsAndOneLinePerRequest) {
  const std::filesystem::path output = dir_ / "out put.pdf";
  {
    auto client = start({"read", "reply " + kSuccessLine, "read", "reply " + kSuccessLine});
    EXPECT_EQ(client->renderPageImage(kRequest), PageImageRenderResponse(true, std::nullopt));
    EXPECT_EQ(client->renderPageImage(kRequest), PageImageRenderResponse(true, std::nullopt));
    EXPECT_TRUE(client->finish());
    client->close();
  }
  // Page mode passes a single argument, the PDF path in Base64. The "eof" entry shows that the
  // renderer's input was closed after the two requests.
  EXPECT_EQ(received(), (std::vector<std::string>{"arg " + ZEFUtils::encodeBase64(script_.string()),
                                                  "line " + kRequest.serialize(), "line " + kRequest.serialize(),
                                                  "eof"}));
  // The request line carries the image path escaped inside its XML.
  EXPECT_NE(ZEFUtils::decodeBase64(kRequest.serialize()).find("/tmp/page &amp; more.png"), std::string::npos);
}

TEST_F(FakeRendererTest, FinalPdfModeSendsTheOutputPathAndNoRequest) {
  const std::filesystem::path output = dir_ / "Ausgabe ö.pdf";
  auto client = start({}, output);
  EXPECT_TRUE(client->finish());
  client->close();
  // The order matters: first the PDF to read, then the file to write.
  EXPECT_EQ(received(), (std::vector<std::string>{"arg " + ZEFUtils::encodeBase64(script_.string()),
                                                  "arg " + ZEFUtils::encodeBase64(output.string()), "eof"}));
}

TEST_F(FakeRendererTest, RelativePathsTravelAsAbsolutePaths) {
  std::ofstream(script_) << "\n";
  const auto current = std::filesystem::current_path();
  // The working directory belongs to the whole process. It must be dir_ while the client starts,
  // so that the bare file name resolves there, and it is put back for the tests that follow.
  std::filesystem::current_path(dir_);
  {
    PdfRenderServiceClient client(test::binaryDir() / "fake_quillet", script_.filename(), std::nullopt);
    client.finish();
  }
  std::filesystem::current_path(current);
  EXPECT_EQ(received().at(0), "arg " + ZEFUtils::encodeBase64(script_.string()));
}

TEST_F(FakeRendererTest, AFailedResponseIsReturnedUnchanged) {
  // A refusal is a valid reply, so it comes back without the failure prefix, and the unrelated
  // error line is not appended.
  const PageImageRenderResponse refusal(false, "Page 2 is not in 1..1");
  auto client = start({"read", "stderr unrelated", "reply " + refusal.serialize()});
  EXPECT_EQ(client->renderPageImage(kRequest), refusal);
}

TEST_F(FakeRendererTest, LinesMayEndWithCarriageReturns) {
  const PageImageRenderResponse second(false, "second");
  // The first reply ends in a lone carriage return, so the client must return it without waiting
  // for a line feed. That line feed arrives at the start of the second reply and must count as the
  // rest of the first ending, not as an empty line.
  auto client = start({"read", "raw " + kSuccessLine + "\\r", "read", "raw \\n" + second.serialize() + "\\r\\n"});
  EXPECT_TRUE(client->renderPageImage(kRequest).isSucceed());
  EXPECT_EQ(client->renderPageImage(kRequest), second);
}

struct FailureCase {
  const char* label;
  std::vector<std::string> steps;
  std::string message;  // errorMessage after the prefix
};

// GoogleTest finds this function by argument type and prints the label instead of the raw bytes of
// the parameter.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

// FakeRendererTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ClientFailureTest : public FakeRendererTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ClientFailureTest, EveryFailureBecomesAResponseWithTheRenderersErrorLine) {
  auto client = start(GetParam().steps);
  const auto response = client->renderPageImage(kRequest);
  EXPECT_FALSE(response.isSucceed());
  // The message is the prefix, the reason and, if the renderer wrote an error line, a line feed
  // and the latest such line.
  EXPECT_EQ(response.getErrorMessage(), kPrefix + GetParam().message);
}

// An empty error line still adds the line feed, whereas a silent renderer adds nothing. The offset
// 5 in the XML message is the length of "hello", where the parser ran out of text.
INSTANTIATE_TEST_SUITE_P(
    Failures, ClientFailureTest,
    ::testing::Values(
        FailureCase{"ExitWithErrorLine", {"read", "stderr quillet: out of memory", "exit 3"},
                    "End of the renderer's output\nquillet: out of memory"},
        FailureCase{"ExitWithEmptyErrorLine", {"read", "stderr ", "exit 3"}, "End of the renderer's output\n"},
        FailureCase{"ExitSilently", {"read", "exit 0"}, "End of the renderer's output"},
        FailureCase{"ErrorLineBeforeTheRequest", {"stderr cannot start", "read", "exit 2"},
                    "End of the renderer's output\ncannot start"},
        FailureCase{"LatestErrorLineWins", {"stderr old", "read", "stderr new", "exit 1"},
                    "End of the renderer's output\nnew"},
        // A renderer on its way out may write its last words after its output has ended.
        FailureCase{"LastWordsAfterTheOutputEnded",
                    {"stderr old", "read", "close-output", "sleep 0.4", "stderr new", "exit 1"},
                    "End of the renderer's output\nnew"},
        FailureCase{"NotBase64", {"read", "reply <xml/>", "stderr garbage sent", "exit 1"},
                    "Invalid Base64 text: character outside the alphabet\ngarbage sent"},
        FailureCase{"NotXml", {"read", "reply " + ZEFUtils::encodeBase64("hello"), "exit 1"},
                    "Malformed XML: No document element found at offset 5"},
        FailureCase{"NotAResponse",
                    {"read", "reply " + ZEFUtils::encodeBase64("<PageImageRenderResponse/>"), "exit 1"},
                    "Unexpected root element <PageImageRenderResponse>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FakeRendererTest, AGarbageLineFromALiveRendererWaitsOnlyBrieflyForAnErrorLine) {
  // The fake neither writes an error line nor exits, so the client has to sit out
  // ERROR_LINE_TIMEOUT in full before it can answer. The extra 3 seconds in the upper bound leave
  // room for a slow machine.
  auto client = start({"read", "reply " + ZEFUtils::encodeBase64("hello"), "hang"});
  const auto start = std::chrono::steady_clock::now();
  const auto response = client->renderPageImage(kRequest);
  EXPECT_EQ(response.getErrorMessage(), kPrefix + "Malformed XML: No document element found at offset 5");
  EXPECT_GE(elapsedSince(start), PdfRenderServiceClient::ERROR_LINE_TIMEOUT);
  EXPECT_LT(elapsedSince(start), PdfRenderServiceClient::ERROR_LINE_TIMEOUT + 3s);
}

TEST_F(FakeRendererTest, ADeadRendererFailsEveryRequestWithoutHanging) {
  auto client = start({"exit 0"});
  // Gives the fake time to exit, so that the requests meet a process that is already gone.
  std::this_thread::sleep_for(200ms);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) {
    const auto response = client->renderPageImage(kRequest);
    EXPECT_FALSE(response.isSucceed());
    ASSERT_TRUE(response.getErrorMessage().has_value());
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix. The rest of the text is left open here.
    EXPECT_EQ(response.getErrorMessage()->rfind(kPrefix, 0), 0u) << *response.getErrorMessage();
  }
  EXPECT_LT(elapsedSince(start), 2s);
  // The write into the closed pipe fails; this process ignores the broken-pipe signal and lives.
  EXPECT_EQ(client->renderPageImage(kRequest).getErrorMessage(), kPrefix + "Cannot write to the renderer: Broken pipe");
}

TEST_F(FakeRendererTest, RequestsAfterFinishOrCloseFail) {
  auto client = start({});
  // Finish closes the renderer's input, so a later request has nowhere to go. It still gets a
  // failed response rather than an exception, and the same one after close.
  client->finish();
  EXPECT_EQ(client->renderPageImage(kRequest).getErrorMessage(), kPrefix + "Stream closed");
  client->close();
  EXPECT_EQ(client->renderPageImage(kRequest).getErrorMessage(), kPrefix + "Stream closed");
}

TEST_F(FakeRendererTest, FinishGivesARunningPageRendererTenSecondsThenCloseEndsIt) {
  auto client = start({"hang"});
  const auto start = std::chrono::steady_clock::now();
  // The renderer ignores the end of its input, so finish gives up after FINISH_TIMEOUT and reports
  // false. This test therefore takes at least that long.
  EXPECT_FALSE(client->finish());
  EXPECT_GE(elapsedSince(start), PdfRenderServiceClient::FINISH_TIMEOUT);
  EXPECT_LT(elapsedSince(start), PdfRenderServiceClient::FINISH_TIMEOUT + 3s);
  client->close();
  // A second close must have no effect, as the process has been dealt with by then.
  client->close();
}

TEST_F(FakeRendererTest, FinishReportsWhetherTheRendererExitedCleanly) {
  // The fake exits only after finish has closed its input, so the status is decided during the
  // wait. In both modes 0 counts as clean, and 3 or 1 does not. The failure message prints the
  // second step, so a case needs at least two.
  struct Case {
    std::vector<std::string> steps;
    bool finalPdf;
    bool clean;
  };
  const Case cases[] = {
      {{"await-eof", "exit 0"}, false, true},
      {{"await-eof", "exit 3"}, false, false},
      {{"await-eof", "exit 0"}, true, true},
      {{"await-eof", "stderr quillet: cannot write the final PDF", "exit 1"}, true, false},
  };
  for (const Case& c : cases) {
    auto client = start(c.steps, c.finalPdf ? std::optional(dir_ / "out.pdf") : std::nullopt);
    EXPECT_EQ(client->finish(), c.clean) << c.steps[1] << (c.finalPdf ? " final PDF" : " page mode");
  }
}

TEST_F(FakeRendererTest, FinalPdfModeWaitsForTheExitPastTheTenSecondsOfPageMode) {
  // A renderer that is still writing a large PDF when page mode would have given up.
  auto client = start({"await-eof", "sleep 11", "exit 0"}, dir_ / "out.pdf");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(client->finish());
  // The fake starts its sleep only after finish has closed the input, so the 11 seconds fall
  // entirely within the measured time. They exceed the limit of page mode, and the result is still
  // true.
  EXPECT_GE(elapsedSince(start), 11s);
}

TEST_F(FakeRendererTest, FinalPdfModeWaitEndsOnCancellation) {
  auto client = start({"await-eof", "hang"}, dir_ / "out.pdf");
  const auto start = std::chrono::steady_clock::now();
  // The check answers false at first, so finish has to ask again while it waits. Once 300 ms have
  // passed it answers true, and finish returns false although the renderer is still running.
  EXPECT_FALSE(client->finish([&start] { return elapsedSince(start) > 300ms; }));
  EXPECT_LT(elapsedSince(start), 3s);
  client->close();
}

TEST_F(FakeRendererTest, CloseFromAnotherThreadEndsAWaitingExchangeAndAFinalPdfWait) {
  auto client = start({"read", "hang"});
  std::thread closer([&client] {
    std::this_thread::sleep_for(300ms);
    client->close();
  });
  // This thread waits for a reply that never comes. The close from the other thread must not wait
  // for the exchange to end, or both would be stuck.
  const auto response = client->renderPageImage(kRequest);
  // The thread uses the client by reference, so it must be joined before the client is destroyed.
  closer.join();
  EXPECT_FALSE(response.isSucceed());

  auto writer = start({"await-eof", "hang"}, dir_ / "out.pdf");
  std::thread stopper([&writer] {
    std::this_thread::sleep_for(300ms);
    writer->close();
  });
  // No cancellation check is passed and the fake never exits by itself, so the close from the
  // other thread is what ends this wait.
  EXPECT_FALSE(writer->finish());
  stopper.join();
}

TEST_F(FakeRendererTest, CloseIsIdempotentAndLeavesAnExitedRendererAlone) {
  auto client = start({"exit 0"});
  std::this_thread::sleep_for(200ms);
  client->close();
  client->close();
  auto stubborn = start({"ignore-term", "hang"});
  // Lets the fake start ignoring the termination signal. If close came sooner, the signal could
  // end it and the kill would go untested.
  std::this_thread::sleep_for(200ms);
  const auto start = std::chrono::steady_clock::now();
  stubborn->close();  // the termination request is ignored; the client kills it after a grace time
  EXPECT_LT(elapsedSince(start), 5s);
  stubborn->close();
}

TEST_F(FakeRendererTest, ExchangesFromTwoThreadsNeverInterleave) {
  constexpr int kPerThread = 25;
  std::vector<std::string> steps;
  for (int i = 0; i < 2 * kPerThread; ++i) {
    steps.push_back("read");
    // The replies are numbered, so a lost, repeated or mixed-up answer changes the final list.
    steps.push_back("reply " + PageImageRenderResponse(false, "answer " + std::to_string(i)).serialize());
  }
  auto client = start(steps);
  std::vector<std::string> answers[2];
  // Each thread appends to its own list, so the lists need no lock and the client is the only
  // object both threads use at once.
  auto worker = [&client, &answers](int index) {
    for (int i = 0; i < kPerThread; ++i) {
      // A response without a message becomes "none", which fails the comparison instead of
      // throwing inside the thread.
      answers[index].push_back(client->renderPageImage(kRequest).getErrorMessage().value_or("none"));
    }
  };
  std::thread first(worker, 0);
  std::thread second(worker, 1);
  first.join();
  second.join();
  std::vector<std::string> all(answers[0]);
  all.insert(all.end(), answers[1].begin(), answers[1].end());
  // Which thread gets which answer is open, so only the combined set can be compared. Both lists
  // are sorted as text, where "answer 10" comes before "answer 2".
  std::sort(all.begin(), all.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 2 * kPerThread; ++i) {
    expected.push_back("answer " + std::to_string(i));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

TEST(PdfRenderServiceClientStartTest, AMissingRendererFailsToStart) {
  // Without a process there is nothing to send a request to, so the failure comes from the
  // constructor and not as a failed response.
  EXPECT_THROW(PdfRenderServiceClient(test::binaryDir() / "no-such-renderer", "/tmp/x.pdf", std::nullopt),
               std::system_error);
}

TEST(PdfRenderServiceClientStartTest, TheRendererIsFoundThroughTheHomeVariable) {
  const auto home = test::freshTempDir("render-home");
  std::filesystem::create_directories(home / "bin");
  // The client looks for bin/quillet below the home folder, so the link gives the fake that name.
  std::filesystem::create_symlink(test::binaryDir() / "fake_quillet", home / "bin" / "quillet");
  const auto script = home / "script";
  std::ofstream(script) << "read\nreply " << kSuccessLine << "\n";
  ::setenv("FOLIVEX_HOME", home.c_str(), 1);
  // Starts as a failure, so only a real answer from the renderer can make the last check succeed.
  PageImageRenderResponse response(false, std::nullopt);
  {
    // This constructor takes only the PDF path and finds the program through the variable, which
    // must therefore be set before it and is removed afterwards for later tests.
    PdfRenderServiceClient client(script);
    response = client.renderPageImage(kRequest);
  }
  ::unsetenv("FOLIVEX_HOME");
  EXPECT_TRUE(response.isSucceed());
}

}  // namespace
}  // namespace folivex::service::render
