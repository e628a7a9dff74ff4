/*
 * Turns template JSON into a flat, checked set of object, component and field specs once, then
 * builds any number of copies from it. Both loading routes, the one-call load and the job in
 * steps, read the text with ReadTemplateText and convert it in TemplateOfText, which calls
 * FromJson and logs a failure. Both ways of making a copy end in Build, which only reads the
 * specs, so copies share nothing through the template that one of them could change there. Build
 * works in a fixed order: objects, root placement, components, fields, and last the end of the
 * scene's build.
 */
#include "engine/resources/template.h"

#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/resources/internal/json_text.h"
#include "engine/resources/internal/template_data.h"
#include "engine/resources/internal/template_parser.h"
#include "engine/resources/load_job.h"
#include "engine/scene/scene.h"

namespace engine {

Template::Template(std::unique_ptr<internal::TemplateData> data) : data_(std::move(data)) {}

// Defined here because the header only declares TemplateData, and unique_ptr needs the complete
// type to delete it.
Template::~Template() = default;

std::shared_ptr<Template> Template::FromJson(const nlohmann::json& data, Resources& resources,
                                             std::string* error,
                                             const ComponentRegistry* registry) {
    auto parsed = std::make_unique<internal::TemplateData>();
    // Kept as a plain pointer that Build dereferences for every copy, so the Resources must live
    // as long as copies are made.
    parsed->resources = &resources;
    const ComponentRegistry& types = registry ? *registry : resources.components();
    if (!internal::ParseTemplate(data, types, resources, parsed.get(), error)) return nullptr;
    return std::make_shared<Template>(std::move(parsed));
}

namespace {

// The file's JSON text read (discarded when it cannot be read or is not JSON).
nlohmann::json ReadTemplateText(const std::filesystem::path& file) {
    std::string text;  // a file that cannot be opened reads as empty: not valid JSON
    ReadWholeFile(file, &text);
    return internal::ReadJsonText(text);
}

// The template of the file's JSON, or none after one warning naming the file and the problem.
std::shared_ptr<Template> TemplateOfText(const nlohmann::json& data,
                                         const std::filesystem::path& file,
                                         std::string_view resourcePath, Resources& resources) {
    // This text serves discarded JSON, for which FromJson never runs to give a reason of its own.
    std::string error = "not valid JSON";
    std::shared_ptr<Template> loaded =
        data.is_discarded() ? nullptr : Template::FromJson(data, resources, &error);
    if (!loaded) {
        LogWarning("template '" + std::string(resourcePath) + "' (" + file.string() +
                   "): " + error);
    }
    return loaded;
}

// A template file in two pieces: its text read, then its objects checked and converted (the
// pieces of a big stage take about as long as each other).
class TemplateLoading : public LoadJob {
public:
    TemplateLoading(std::filesystem::path file, std::string_view resourcePath, Resources& resources)
        : file_(std::move(file)), resourcePath_(resourcePath), resources_(resources) {}

    // The first call reads and returns false, the second converts and returns true; later calls
    // return true without repeating any work. Unreadable text still takes the second call, which
    // is where its warning is logged.
    bool Step() override {
        if (!read_) {
            data_ = ReadTemplateText(file_);
            read_ = true;
            return false;
        }
        if (!converted_) {
            loaded_ = TemplateOfText(data_, file_, resourcePath_, resources_);
            converted_ = true;
            data_ = nlohmann::json();  // the objects hold what they need
        }
        return true;
    }
    // Null when the conversion failed, and also before the second Step.
    std::shared_ptr<Resource> Finish() override { return loaded_; }

private:
    std::filesystem::path file_;
    // An owned copy, since the caller's view may be gone by the time a later Step uses it.
    std::string resourcePath_;
    Resources& resources_;
    nlohmann::json data_;
    std::shared_ptr<Template> loaded_;
    bool read_ = false;
    bool converted_ = false;
};

}  // namespace

std::shared_ptr<Resource> Template::LoadFile(const std::filesystem::path& file,
                                             std::string_view resourcePath, Resources& resources) {
    return TemplateOfText(ReadTemplateText(file), file, resourcePath, resources);
}

std::unique_ptr<LoadJob> Template::LoadFileJob(const std::filesystem::path& file,
                                               std::string_view resourcePath,
                                               Resources& resources) {
    return std::make_unique<TemplateLoading>(file, resourcePath, resources);
}

const std::string& Template::name() const {
    // The root is the first spec, so the list must not be empty.
    return data_->objects.front().name;
}

size_t Template::objectCount() const {
    return data_->objects.size();
}

Object* Template::Instantiate(Scene& scene, Object* parent) const {
    return Build(scene, parent, nullptr, nullptr);
}

Object* Template::InstantiateAt(Scene& scene, Object* parent, glm::vec3 worldPosition,
                                glm::quat worldRotation) const {
    return Build(scene, parent, &worldPosition, &worldRotation);
}

Object* Template::Build(Scene& scene, Object* parent, const glm::vec3* worldPosition,
                        const glm::quat* worldRotation) const {
    // Checked before BeginBuild, so a refusal leaves the scene untouched and no build open.
    if (parent && &parent->scene() != &scene) {
        LogError("template '" + path() + "': the parent belongs to another scene");
        return nullptr;
    }
    const internal::TemplateData& data = *data_;
    std::vector<Object*> objects(data.objects.size());
    std::vector<Component*> components(data.components.size());
    scene.BeginBuild();
    // A parent's spec must come before its children's, because its slot in objects is filled only
    // when its turn comes. With parents -1, 0, 1, the first object goes under the caller's parent,
    // the second under objects[0] and the third under objects[1].
    for (size_t i = 0; i < data.objects.size(); ++i) {
        const internal::ObjectSpec& spec = data.objects[i];
        Object& object =
            scene.CreateObject(spec.name, spec.parent < 0 ? parent : objects[spec.parent]);
        object.SetTag(spec.tag);
        Transform& transform = object.transform();
        transform.SetLocalPosition(spec.position);
        transform.SetLocalRotation(spec.rotation);
        transform.SetLocalScale(spec.scale);
        if (!spec.active) object.SetActive(false);
        objects[i] = &object;
    }
    // Replaces the root's local placement from the spec; its scale stays the template's.
    if (worldPosition) objects.front()->transform().SetPosition(*worldPosition);
    if (worldRotation) objects.front()->transform().SetRotation(*worldRotation);
    for (size_t i = 0; i < data.components.size(); ++i) {
        const internal::ComponentSpec& spec = data.components[i];
        // Slot i matches spec i, which lets the field pass below pair them by index.
        components[i] = &spec.type->AddTo(*objects[spec.object]);
        if (!spec.enabled) components[i]->SetEnabled(false);
    }
    // Every component exists before any field is set, so references can point forward.
    const FieldContext context(scene, *data.resources, path(), data.ids, objects, components);
    for (size_t i = 0; i < data.components.size(); ++i) {
        const internal::ComponentSpec& spec = data.components[i];
        // All components' fields sit in one shared table, and each spec names its own run by start
        // and length.
        data.fields.Apply(spec.firstField, spec.fieldCount, *components[i], context);
    }
    // Must follow the field pass: the created and enabled calls wait for the build to end, and
    // would otherwise see unset fields.
    scene.EndBuild();
    return objects.front();
}

}  // namespace engine
