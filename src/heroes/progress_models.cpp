#include "heroes/progress_models.h"

#include "data/json_fields.h"

techModel::techModel(nlohmann::json& techTable, const nlohmann::json& points)
    : tech(techTable), point(jf::whole(points, 0)) {
  if (!tech.is_object()) tech = nlohmann::json::object();
}
