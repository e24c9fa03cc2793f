/*
 * Stores a study first, since its open link is added under the new id.
 */
#include "server/create_study.h"

#include "server/token.h"

namespace server {

OpenedStudy CreateOpenStudy(Store& store, const NewStudy& study) {
  OpenedStudy opened{store.CreateStudy(study), NewToken()};
  store.AddLink(opened.id, LinkKind::Open, opened.openToken);
  return opened;
}

}  // namespace server
