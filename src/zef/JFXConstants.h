#pragma once

namespace folivex::zef {

// Names of the view and image resources. A controller "folivex::tool::AppController" loads its
// view from ":/folivex/tool/fxml/AppView.ui"; the application "folivex::tool::App" takes its
// icon from ":/folivex/tool/image/AppIcon.png".
struct JFXConstants {
  static constexpr const char* CONTROLLER_NAME_SUFFIX = "Controller";
  static constexpr const char* VIEW_NAME_SUFFIX = "View";
  static constexpr const char* DEFAULT_FXML_FOLDER = "fxml";
  static constexpr const char* DEFAULT_IMAGE_FOLDER = "image";
  static constexpr const char* ICON_NAME_SUFFIX = "Icon";
  // Views are Qt Designer files.
  static constexpr const char* VIEW_FILE_EXTENSION = ".ui";
};

}  // namespace folivex::zef
