"""The object and component entries of the engine's JSON templates, as the generators of the
3D content (stages, the player) write them: positions and scales rounded to millimetres, empty
lists and fields left out."""


def obj(name, position=(0, 0, 0), *, tag=None, id=None, components=(), children=(), scale=None):
    node = {"name": name}
    if id:
        node["id"] = id
    if tag:
        node["tag"] = tag
    node["position"] = [round(v, 3) for v in position]
    if scale is not None:
        node["scale"] = [round(v, 3) for v in scale]
    if components:
        node["components"] = list(components)
    if children:
        node["children"] = list(children)
    return node


def component(type_name, id=None, **fields):
    entry = {"type": type_name}
    if id:
        entry["id"] = id
    if fields:
        entry["fields"] = fields
    return entry
