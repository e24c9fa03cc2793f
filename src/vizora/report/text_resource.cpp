/*
 * Opens the file and resets the line reader, whose end mark would otherwise outlast a reopening.
 */
#include "vizora/report/text_resource.h"

namespace vizora {

void TextResource::OpenTextResource() {
  file_.Open();
  lines_.Restart();
}

}  // namespace vizora
