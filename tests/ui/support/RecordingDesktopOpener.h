#pragma once

#include <QUrl>
#include <vector>

#include "zef/DesktopOpener.h"

namespace folivex::uitest {

// Records every address handed to the desktop instead of opening it; answers success.
class RecordingDesktopOpener : public zef::DesktopOpener {
 public:
  std::vector<QUrl> opened;

  bool open(const QUrl& url) override {
    opened.push_back(url);
    return true;
  }
};

}  // namespace folivex::uitest
