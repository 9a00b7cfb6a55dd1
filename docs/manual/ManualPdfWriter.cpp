// Builds the user manual's PDF from its HTML source at build time:
//   folivex_manual MANUAL.html OUTPUT.pdf
// Qt's rich-text layout and PDF writer are already in the stack, so the manual needs no
// typesetting tool of its own.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MANUAL.html OUTPUT.pdf\n", argv[0]);
    return 2;
  }
  // Fonts need a GUI application, a display does not.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);

  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QTextDocument document;
  document.setDefaultFont(QFont("DejaVu Sans", 10));
  document.setHtml(QString::fromUtf8(source.readAll()));

  const QString outputPath = QString::fromLocal8Bit(argv[2]);
  QFile::remove(outputPath);
  {
    QPdfWriter writer(outputPath);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    writer.setCreator("Folivex");
    document.print(&writer);
  }  // the writer finishes the file when it goes
  if (QFile(outputPath).size() == 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    QFile::remove(outputPath);
    return 1;
  }
  return 0;
}
