#include "audio/pulse/pulse_properties.h"

namespace {

constexpr const char *ApplicationId = "tz4panel";

}  // namespace

pa_proplist *ClientProperties() {
  pa_proplist *p = pa_proplist_new();
  pa_proplist_sets(p, PA_PROP_APPLICATION_NAME, "tz4panel");
  pa_proplist_sets(p, PA_PROP_APPLICATION_ICON_NAME, "tz4panel");
  pa_proplist_sets(p, PA_PROP_APPLICATION_ID, ApplicationId);
  return p;
}

pa_proplist *StreamProperties(TStreamKind Kind) {
  pa_proplist *p = pa_proplist_new();
  pa_proplist_sets(p, PA_PROP_MEDIA_NAME, StreamName(Kind));
  pa_proplist_sets(p, PA_PROP_MEDIA_ROLE, StreamRole);
  pa_proplist_sets(p, PA_PROP_MEDIA_ICON_NAME, "tz4panel");
  // The server's stream memory would key on the role before the application,
  // so a line input picked for this program's recording would follow every
  // "production" stream of every program, and theirs would follow ours. The
  // key named here keeps the memory to this program, one per direction.
  pa_proplist_sets(p, "module-stream-restore.id",
                   Kind == TStreamKind::Recording ? "source-output-by-application-id:tz4panel"
                                                  : "sink-input-by-application-id:tz4panel");
  return p;
}
