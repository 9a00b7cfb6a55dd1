#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace folivex::uitest {

// Every image the windows load: a missing one stops the start-up, so each must be there and
// decode. Sizes are the ones the controls show them at.
struct ImageCase {
  const char* name;
  int minimumSize;
};

const ImageCase kImages[] = {
    {"AppIcon", 16},          {"UnrenderablePage", 16}, {"FrameSplit", 16},   {"FrontPage", 16},
    {"BackPage", 16},         {"NewProject_", 16},      {"OpenProject_", 16}, {"SaveProject_", 16},
    {"Setting_", 16},         {"Crop_", 16},            {"NewProject", 24},   {"OpenProject", 24},
    {"SaveProject", 24},      {"Crop", 24},             {"ZoomIn", 24},       {"ZoomOut", 24},
    {"FirstPage", 24},        {"PreviousPage", 24},     {"NextPage", 24},     {"LastPage", 24},
};

class ImagesTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImagesTest, LoadsFromTheResources) {
  const QImage image(QStringLiteral(":/folivex/tool/image/%1.png").arg(QString::fromLatin1(GetParam().name)));
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), GetParam().minimumSize);
  EXPECT_GE(image.height(), GetParam().minimumSize);
}

INSTANTIATE_TEST_SUITE_P(Tool, ImagesTest, ::testing::ValuesIn(kImages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace folivex::uitest
