/*
 * Builds game objects and their components, decides which of them are active, and carries messages
 * and look-ups through the object trees. The engine's registry takes ownership of each object and
 * an object owns its components, while parents, children and scene roots hold plain pointers.
 * Moving to another scene and switching the active flag both end in refreshActive, which updates
 * the flags of the affected subtree and then runs the hooks of the objects that changed. Hooks and
 * messages may run arbitrary game code, so the loops around them work by index or on a copy.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/lifecycle.hpp"
#include "engine/core/log.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

#include <algorithm>
#include <deque>

namespace tobbin {

namespace {
// Lists kept between calls, so that showing and hiding things allocates nothing once warm. A hook may show
// or hide other things while a list is in use: each level of that nesting takes a list of its own.
template <class T> class ScratchLists {
public:
    // Holds one list for the length of a scope. Leases have to end in the reverse order of their
    // creation, because giving one back only lowers the count of lists in use.
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : owner_(owner) {
            if (owner_.used_ == owner_.lists_.size())
                owner_.lists_.emplace_back(); // a deque: the lists in use stay where they are
            list_ = &owner_.lists_[owner_.used_++];
        }
        ~Lease() {
            // Clearing drops the entries but keeps the capacity, which is what makes the next use
            // free of allocation.
            list_->clear();
            --owner_.used_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& list() { return *list_; }

    private:
        ScratchLists& owner_;
        std::vector<T>* list_;
    };

private:
    std::deque<std::vector<T>> lists_;
    std::size_t used_ = 0;
};

thread_local ScratchLists<GameObject*> changedLists;
thread_local ScratchLists<Ref<GameObject>> hookedLists;
} // namespace

// ---- GameObject ---------------------------------------------------------------------------------------

TOBBIN_REGISTER(GameObject) {
    t.op("SetActive", &GameObject::setActive);
}

GameObject::GameObject(std::string n) : transform_(*this) {
    name_ = std::move(n);
}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name) {
    GameObject* g = createDetached(std::move(name));
    g->moveToScene(Engine::current().scenes().activeScene());
    return g;
}

// With no scene and no parent the new object cannot become active, so components can be attached
// to it without their hooks running.
GameObject* GameObject::createDetached(std::string name) {
    // The constructor is private, so std::make_unique could not call it.
    auto g = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = g.get();
    Engine::current().registerObject(std::move(g));
    return raw;
}

void GameObject::moveToScene(Scene* s) {
    if (parent_) {
        log::warnf("{} is not a root object and cannot change scene", name());
        return;
    }
    if (scene_ == s)
        return;
    if (scene_)
        std::erase(scene_->roots_, this);
    // The scene pointer has to change before refreshActive, which reads the loaded flag of the new
    // scene. A move between two loaded scenes leaves an active tree active, so no hooks run; a
    // move to null turns it inactive.
    setScene(s);
    if (s)
        s->roots_.push_back(this);
    refreshActive();
}

std::string GameObject::path() const {
    // The walk goes from this object up to the root, so the names are joined in reverse: Child,
    // Root becomes "/Root/Child".
    std::vector<const GameObject*> chain;
    for (const GameObject* g = this; g; g = g->parent_)
        chain.push_back(g);
    std::string p;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p.append("/").append((*it)->name());
    return p;
}

void GameObject::setLayer(int layer) {
    if (layer == layer_)
        return;
    layer_ = layer;
    treeChanged();
    for (auto& c : components_)
        Lifecycle::call(*c, &Component::OnLayerChanged, "OnLayerChanged");
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_)
        return;
    // The own flag is kept even under an inactive parent. refreshActive then finds no change, and
    // the flag takes effect once the parent becomes active.
    activeSelf_ = active;
    refreshActive();
}

void GameObject::setScene(Scene* s) {
    scene_ = s;
    for (auto* c : children_)
        c->setScene(s);
}

void GameObject::refreshActive() {
    ScratchLists<GameObject*>::Lease changed(changedLists);
    collectActiveChanges(changed.list());
    runActiveHooks(changed.list());
}

// Flags of the whole subtree change first, so a hook can already see every object that is becoming active.
void GameObject::collectActiveChanges(std::vector<GameObject*>& changed) {
    // A root takes its state from its scene and a child from its parent, whose flag the recursion
    // has already updated.
    bool should =
        activeSelf_ && !destroying_ && (parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->loaded_));
    // The children depend on this object only through this flag, so when it stays the same the
    // walk can leave out the whole subtree.
    if (should == activeInHierarchy_)
        return;
    activeInHierarchy_ = should;
    // Parents enter the list before their children, so their hooks run first.
    changed.push_back(this);
    for (auto* c : children_)
        c->collectActiveChanges(changed);
}

void GameObject::runActiveHooks(const std::vector<GameObject*>& changed) {
    ScratchLists<Ref<GameObject>>::Lease lease(hookedLists);
    std::vector<Ref<GameObject>>& refs = lease.list();
    // The plain pointers become Refs before the first hook runs, since a hook may destroy objects
    // further down the list; those then read as null and are skipped.
    refs.assign(changed.begin(), changed.end());
    for (std::size_t k = 0; k < refs.size(); ++k) {
        GameObject* g = refs[k].get();
        if (!g)
            continue;
        // The flag is read when the object's turn comes, not when it was collected. If the hook of
        // component 0 hides the object again, the nested setActive runs the deactivation itself,
        // and this loop stops before it would activate component 1.
        const bool active = g->activeInHierarchy_;
        // A hook may destroy the object (or its components) at once: look it up again every time.
        for (std::size_t i = 0;
             (g = refs[k].get()) && i < g->components_.size() && g->activeInHierarchy_ == active; ++i) {
            Component& c = *g->components_[i];
            if (c.destroyPending_)
                continue;
            if (active)
                Lifecycle::activate(c);
            else
                Lifecycle::deactivate(c);
        }
    }
}

// The owner and the hook set are filled in before activation, because hooks may use both. On an
// inactive object the component just waits until runActiveHooks reaches it.
void GameObject::attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    c->hooks_ = c->type().hooks;
    components_.push_back(std::move(c));
    treeChanged();
    if (activeInHierarchy_)
        Lifecycle::activate(*components_.back());
}

Component* GameObject::addComponent(const TypeInfo& t) {
    if (!t.create)
        return nullptr;
    Object* o = t.create();
    // A registered type need not be a component, so the new object is checked and deleted again if
    // it is something else.
    auto* c = dynamic_cast<Component*>(o);
    if (!c) {
        delete o;
        return nullptr;
    }
    attach(std::unique_ptr<Component>(c));
    return c;
}

Component* GameObject::addComponent(std::string_view typeName) {
    const TypeInfo* t = TypeInfo::find(typeName);
    return t ? addComponent(*t) : nullptr;
}

void GameObject::sendMessage(std::string_view op, const Value& arg) {
    if (!activeInHierarchy_)
        return;
    // The size is read anew on each pass, so a component added by the operation gets the message
    // too. The reference stays valid when the vector grows, as the vector holds pointers.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.destroyPending_)
            Lifecycle::guard([&] { c.type().invoke(c, op, arg); }, c, op);
    }
}

void GameObject::sendMessageUpwards(std::string_view op, const Value& arg) {
    // Each object checks its own active flag, so an inactive one is passed over and the walk still
    // goes on to its ancestors.
    for (GameObject* g = this; g; g = g->parent_)
        g->sendMessage(op, arg);
}

void GameObject::broadcastMessage(std::string_view op, const Value& arg) {
    if (!activeInHierarchy_)
        return;
    sendMessage(op, arg);
    // The operation may change the list of children, which would break a loop over the list
    // itself. Children added meanwhile do not get the message.
    auto kids = children_;
    for (auto* c : kids)
        c->broadcastMessage(op, arg);
}

GameObject* GameObject::find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    // A slash anywhere makes this a path from a root; otherwise the whole of each active tree is
    // searched for the name. "/Root/Arm" loses its first slash, "Root" is compared with the root's
    // name and "Arm" goes to Transform::find.
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    std::string_view rel = nameOrPath;
    if (!rel.empty() && rel.front() == '/')
        rel.remove_prefix(1);
    detail::forEachLoadedRoot([&](GameObject& root) {
        if (isPath) {
            auto slash = rel.find('/');
            std::string_view head = rel.substr(0, slash);
            if (root.name() == head && root.activeInHierarchy_) {
                Transform* t = slash == std::string_view::npos ? &root.transform_
                                                               : root.transform_.find(rel.substr(slash + 1));
                if (t && t->gameObject().activeInHierarchy_)
                    found = &t->gameObject();
            }
            // Returning false ends the walk. A root that matches but lacks the rest of the path
            // does not end it, so another root of the same name gets its turn.
            return found == nullptr;
        }
        root.visit(false, [&](const GameObject& g) {
            if (g.name() == nameOrPath)
                found = const_cast<GameObject*>(&g);
            return found == nullptr;
        });
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    auto all = findGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    detail::forEachLoadedRoot([&](GameObject& root) {
        // The walk skips an inactive object together with everything below it.
        root.visit(false, [&](const GameObject& g) {
            if (g.tag_ == tag)
                out.push_back(const_cast<GameObject*>(&g));
            return true;
        });
        return true;
    });
    return out;
}

// ---- Component ----------------------------------------------------------------------------------------

TOBBIN_REGISTER(Component) {}

Component::Component() = default;
Component::~Component() = default;

// Needs an attached component, as do the tag calls below; name and setName also cope with one that
// has no object yet.
Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : Object::name();
}
void Component::setName(std::string n) {
    if (gameObject_)
        gameObject_->setName(std::move(n));
}
std::string Component::toString() const {
    return name() + " (" + type().name + ")";
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::compareTag(std::string_view t) const {
    return gameObject_->compareTag(t);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool e) {
    if (e == enabled_)
        return;
    enabled_ = e;
    // The new flag is stored in any case, but hooks run only on an active object.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyPending_)
        return;
    if (e)
        Lifecycle::activate(*this);
    else
        Lifecycle::disable(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        log::warnf("Routine not started: {} is inactive", toString());
        return {};
    }
    // The component is passed as the owner, which is how StopAllRoutines finds its routines again.
    return Engine::current().routines().start(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    Engine::current().routines().stop(handle);
}
void Component::StopAllRoutines() {
    Engine::current().routines().stopAllOf(this);
}

// ---- Destruction and copies ---------------------------------------------------------------------------

void Destroy(Object* object, double delay) {
    if (object && Engine::exists())
        Engine::current().destroyLater(*object, delay);
}
void DestroyImmediate(Object* object) {
    if (object && Engine::exists())
        Engine::current().destroyNow(*object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || object->isPrototype())
        return;
    // Only roots can change scene, so for a child the whole tree above it is kept: a call on a
    // child of "Level" moves "Level" and all it contains.
    GameObject* root = &object->transform().root()->gameObject();
    if (root != object)
        log::warnf("DontDestroyOnLoad only works for root objects; keeping {}", root->name());
    root->moveToScene(Engine::current().scenes().persistentScene());
}

} // namespace tobbin
