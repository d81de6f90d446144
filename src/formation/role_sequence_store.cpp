// Where a committed skill sequence is kept on the hero record.
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "formation/formation_rules.h"

// Without a mode nothing is stored. Steps may be an object keyed "1" to "4" or an array, where
// step 3 reads index 2. A step that is absent is stored as 0.
void RolesModel::setRoleSelectedSkillsById(const json& id, const json& steps, std::optional<int> mode) {
  if (!mode) return;
  json* hero = find(id);
  if (!hero || !hero->is_object()) return;
  json seq = json::object();
  for (int n = 1; n <= 4; ++n) {
    const std::string k = std::to_string(n);
    json v = 0;
    if (steps.is_object() && steps.contains(k)) v = steps[k];
    else if (steps.is_array() && steps.size() >= static_cast<std::size_t>(n)) v = steps[static_cast<std::size_t>(n - 1)];
    seq[k] = jf::whole(v);
  }
  (*hero)[formation::sequenceField(mode)] = seq;
}
