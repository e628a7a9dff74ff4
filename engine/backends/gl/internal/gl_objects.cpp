// GL object helpers; see gl_objects.h.
#include "engine/backends/gl/internal/gl_objects.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/backends/gl/internal/shaders.h"

namespace engine::render::gl {
namespace {

// Whether a compiled stage compiled; if not, frees it and says why.
bool StageCompiled(GLuint shader, GLenum stage, std::string* error) {
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator. With no log at all, one zero byte remains, so
    // the text below is still a valid empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " shader does not compile: " + log.data();
    glDeleteShader(shader);
    return false;
}

// A program started by StartProgram and not yet taken over.
struct StartedProgram {
    // The sources are copied because BuildProgram finds a started program by comparing their text,
    // long after the caller's strings may be gone.
    std::string vertexSource;
    std::string fragmentSource;
    GLuint vertex = 0;
    GLuint fragment = 0;
    GLuint program = 0;
    bool waitedFor = false;  // its link asked about once (WaitForNextStartedProgram)
};

// One list for the whole process. The ids in it belong to the context that was current in
// StartProgram, so they have to be taken over there.
std::vector<StartedProgram>& StartedPrograms() {
    static std::vector<StartedProgram> started;
    return started;
}

// Does not ask for the compile status, since that question would wait for the compiler;
// FinishProgram asks later.
GLuint StartStage(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The answers for a started program: the linked program, or 0 with *error.
GLuint FinishProgram(const StartedProgram& started, std::string* error) {
    const bool vertexOk = StageCompiled(started.vertex, GL_VERTEX_SHADER, error);
    if (!vertexOk || !StageCompiled(started.fragment, GL_FRAGMENT_SHADER, error)) {
        if (vertexOk) glDeleteShader(started.vertex);
        glDeleteProgram(started.program);
        return 0;
    }
    // A shader attached to a program is only marked for deletion and goes away with the program,
    // so no ids need to be kept.
    glDeleteShader(started.vertex);
    glDeleteShader(started.fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(started.program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return started.program;
    char log[1024] = {};
    glGetProgramInfoLog(started.program, sizeof log, nullptr, log);
    *error = std::string("program does not link: ") + log;
    glDeleteProgram(started.program);
    return 0;
}

// Compiles and waits for the answer. A result of 0 means that *error is set and the shader already
// freed.
GLuint CompileStage(GLenum stage, const char* source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return StageCompiled(shader, stage, error) ? shader : 0;
}

// Looks at the framebuffer bound at the moment, so callers bind theirs and attach everything
// first.
bool FramebufferComplete() {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Leaves the new buffer bound. The sample count must be one the GPU allows; PrepareTargets clamps
// it before it gets here.
GLuint MakeRenderbuffer(GLenum format, int width, int height, int samples) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return buffer;
}

}  // namespace

// Issues both compiles and the link without asking for any result, so the driver may work on them
// in the meantime. Errors come to light only when BuildProgram takes the program over.
void StartProgram(const char* vertexSource, const char* fragmentSource) {
    StartedProgram started{vertexSource, fragmentSource};
    started.vertex = StartStage(GL_VERTEX_SHADER, vertexSource);
    started.fragment = StartStage(GL_FRAGMENT_SHADER, fragmentSource);
    started.program = glCreateProgram();
    glAttachShader(started.program, started.vertex);
    glAttachShader(started.program, started.fragment);
    glLinkProgram(started.program);
    StartedPrograms().push_back(std::move(started));
}

// Waits for at most one program a call, which spreads the cost over several frames. With three
// started, the first two calls return false and the third, having waited for the last, returns
// true.
bool WaitForNextStartedProgram() {
    for (StartedProgram& started : StartedPrograms()) {
        if (started.waitedFor) continue;
        started.waitedFor = true;
        // Any answer about the program waits for its link (and the compiles before it).
        GLint ok = GL_FALSE;
        glGetProgramiv(started.program, GL_LINK_STATUS, &ok);
        break;
    }
    return std::all_of(StartedPrograms().begin(), StartedPrograms().end(),
                       [](const StartedProgram& started) { return started.waitedFor; });
}

size_t StartedProgramsLeft() {
    return StartedPrograms().size();
}

bool StartedProgramsBuilt() {
    // The extension's completion status: true once compiling and linking are over, either way.
    constexpr GLenum kCompletionStatus = 0x91B1;
    // An empty list counts as built. `done` starts as false, so a context that rejects the
    // question reports the programs as not yet built.
    for (const StartedProgram& started : StartedPrograms()) {
        GLint done = GL_FALSE;
        glGetProgramiv(started.program, kCompletionStatus, &done);
        if (done != GL_TRUE) return false;
    }
    return true;
}

// Returns a linked program that the caller owns, or 0 with *error. A program started earlier from
// the same sources is taken over; otherwise everything is compiled here and waited for.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
    std::vector<StartedProgram>& started = StartedPrograms();
    for (auto at = started.begin(); at != started.end(); ++at) {
        // Compares the text, not the pointers, so sources assembled anew for each call still
        // match.
        if (at->vertexSource != vertexSource || at->fragmentSource != fragmentSource) continue;
        // Moved out before the erase destroys the element. The entry leaves the list even if the
        // program turns out broken, so each one is taken over once at most.
        const StartedProgram taken = std::move(*at);
        started.erase(at);
        return FinishProgram(taken, error);
    }
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps its attached shaders alive until it is deleted itself.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    *error = std::string("program does not link: ") + log;
    glDeleteProgram(program);
    return 0;
}

// Frees what exists and resets all fields, so a second call does nothing and the zero framebuffer
// marks the target as absent, which Present relies on. The context must be current.
void Target::Release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    *this = Target{};
}

// Replaces whatever the target held and leaves the new framebuffer bound. Without `verify` the
// result is true whatever GL made of it, so callers then get no word of a failure.
bool MakeColorTarget(Target* target, int width, int height, int samples, bool withDepth,
                     bool verify) {
    target->Release();
    target->width = width;
    target->height = height;
    target->samples = samples;
    glGenFramebuffers(1, &target->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    target->color = MakeRenderbuffer(GL_RGBA8, width, height, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->color);
    if (withDepth) {
        // Colour and depth must have the same sample count, or the framebuffer is incomplete.
        target->depth = MakeRenderbuffer(GL_DEPTH_COMPONENT24, width, height, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  target->depth);
    }
    return !verify || FramebufferComplete();
}

// Stores depth in a texture instead of a renderbuffer, because the scene program has to sample it.
bool MakeShadowTarget(Target* target, int size, bool verify) {
    target->Release();
    target->width = target->height = size;
    glGenTextures(1, &target->depthTexture);
    glBindTexture(GL_TEXTURE_2D, target->depthTexture);
    // This storage cannot be resized, so a new map size means a new texture, which the Release
    // above makes room for.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup compares the given depth with the stored one and returns the outcome instead of the
    // depth, so GL_LINEAR can blend the outcomes of neighbouring texels. Without the comparison,
    // ES 3 treats a linearly filtered depth texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &target->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target->depthTexture,
                           0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reading are turned off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return !verify || FramebufferComplete();
}

// Returns the GPU copy of a mesh, uploading it on first use; null when the library does not have
// it. The context must be current, and an upload changes the vertex array and buffer bindings.
const MeshCache::Entry* MeshCache::Get(const MeshLibrary& library, MeshId id,
                                       GLuint instanceBuffer) {
    auto found = entries_.find(id.index);
    // An index can be used again for another mesh, and the generation tells them apart: an entry
    // for index 3, generation 1 does not answer for index 3, generation 2, but is replaced below.
    if (found != entries_.end() && found->second.generation == id.generation) return &found->second;
    std::shared_ptr<const MeshData> data = library.Find(id);
    if (!data) return nullptr;
    Entry& entry = entries_[id.index];
    // Drops the buffers of an older generation; a newly added entry holds only zeros, which Free
    // skips.
    Free(entry);
    entry.generation = id.generation;
    entry.indexCount = static_cast<GLsizei>(data->indices.size());
    glGenVertexArrays(1, &entry.vertexArray);
    glBindVertexArray(entry.vertexArray);
    glGenBuffers(1, &entry.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &entry.indices);
    // The element buffer is recorded in the bound vertex array, so this must come after binding
    // the array and before unbinding it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    for (GLuint location = kModelRow0; location < kAttributeCount; ++location) {
        glEnableVertexAttribArray(location);
        // Advances these attributes once per instance instead of once per vertex, so all vertices
        // of an instance share the same values.
        glVertexAttribDivisor(location, 1);
    }
    BindInstances(instanceBuffer, 0);
    glBindVertexArray(0);
    return &entry;
}

// Frees each entry whose index and generation the library no longer holds. Erasing returns the
// next entry, so the loop steps forward only for those it keeps.
void MeshCache::DropStale(const MeshLibrary& library) {
    for (auto at = entries_.begin(); at != entries_.end();) {
        if (library.IsLive({at->first, at->second.generation})) {
            ++at;
            continue;
        }
        Free(at->second);
        at = entries_.erase(at);
    }
}

void MeshCache::Clear() {
    for (auto& [index, entry] : entries_)
        Free(entry);
    entries_.clear();
}

// Zeroes the entry after deleting, so it can be filled again or freed twice without harm.
void MeshCache::Free(Entry& entry) {
    if (entry.vertexArray) glDeleteVertexArrays(1, &entry.vertexArray);
    if (entry.vertices) glDeleteBuffers(1, &entry.vertices);
    if (entry.indices) glDeleteBuffers(1, &entry.indices);
    entry = Entry{};
}

// Points the per-instance attributes of the bound vertex array at instance `first`. The caller
// must have bound the mesh's array, as the pointers are stored there.
void BindInstances(GLuint instanceBuffer, uint32_t first) {
    // glVertexAttribPointer records the array buffer bound at the time of the call, so this has to
    // come first.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    for (GLuint i = 0; i < kAttributeCount - kModelRow0; ++i) {
        // Each location reads one vec4 of 16 bytes, so InstanceData has to start with that many
        // vec4s in location order. With first = 3 and i = 2 the offset is 3 * sizeof(InstanceData)
        // + 32.
        glVertexAttribPointer(kModelRow0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
    }
}

}  // namespace engine::render::gl
