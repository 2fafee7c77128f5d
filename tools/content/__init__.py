"""The content tool: writes the generated files of content/ from one style and one set of
builders. Run `python3 -m tools.content` from the repository root after changing it.

    style.py             palette, font sizes, button styles, canvas and layout
    ui.py                interface builders (rect, node, image, text, pill_button, slider, ...)
    scenery.py           the 3D backdrop of the menus, solid shapes, bikes shown standing still
    json_writer.py       the one JSON format of generated files, and reading content files
    bike_catalogue.py    the store's bikes: names, prices, bars, colours, tuning
    main_menu.py         scenes/MainMenu.json
    level_selection.py   scenes/LevelSelection.json
    vehicle_selection.py scenes/VehicleSelection.json
    bikes.py             templates/bikes/Bike1..3.json, made from Bike0.json
    generate.py          every generated file; writing and checking them

Objects that behaviours and buttons refer to are named with ui.Ref("Name"), which becomes the
object's full path when the scene is complete, so moving an element keeps the references right.
"""
