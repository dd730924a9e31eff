// The renderer's passes and change handling.
#include "render/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

TSceneRenderer::TSceneRenderer() = default;

TSceneRenderer::~TSceneRenderer()
{
    Q_ASSERT_X(!Gl, "TSceneRenderer", "Release() must run while the context is current, before destruction");
}

void TSceneRenderer::CreatePass(TPass& pass)
{
    pass.Spheres.Create(*Gl);
    pass.Cylinders.Create(*Gl, Corners, MaxLineWidth);
    pass.Cones.Create(*Gl);
    pass.Grids.Create(*Gl);
    pass.Planes.Create(*Gl, Corners);
    pass.Texts.Create(*Gl, MaxLineWidth);
}

void TSceneRenderer::ReleasePass(TPass& pass)
{
    pass.Spheres.Release(*Gl);
    pass.Cylinders.Release(*Gl);
    pass.Cones.Release(*Gl);
    pass.Grids.Release(*Gl);
    pass.Planes.Release(*Gl);
    pass.Texts.Release(*Gl);
}

void TSceneRenderer::Initialize(GlFunctions& gl)
{
    Gl = &gl;
    SphereProgram = LoadShaderProgram(QStringLiteral("sphere.vert"), QStringLiteral("sphere.frag"));
    CylinderProgram = LoadShaderProgram(QStringLiteral("cylinder.vert"), QStringLiteral("cylinder.frag"));
    SlimLineProgram = LoadShaderProgram(QStringLiteral("slimcylinder.vert"), QStringLiteral("slimcylinder.frag"),
                                        QByteArrayLiteral("#define AS_LINE 1\n"));
    SlimBandProgram = LoadShaderProgram(QStringLiteral("slimcylinder.vert"), QStringLiteral("slimcylinder.frag"));
    MeshProgram = LoadShaderProgram(QStringLiteral("cone.vert"), QStringLiteral("mesh.frag"));
    PlaneProgram = LoadShaderProgram(QStringLiteral("plane.vert"), QStringLiteral("plane.frag"));
    LineProgram = LoadShaderProgram(QStringLiteral("line.vert"), QStringLiteral("line.frag"));
    TextLineProgram = LoadShaderProgram(QStringLiteral("text.vert"), QStringLiteral("text.frag"),
                                        QByteArrayLiteral("#define AS_LINE 1\n"));
    TextQuadProgram = LoadShaderProgram(QStringLiteral("text.vert"), QStringLiteral("text.frag"));
    ScreenTextProgram = LoadShaderProgram(QStringLiteral("screentext.vert"), QStringLiteral("screentext.frag"));
    ScreenPictureProgram =
        LoadShaderProgram(QStringLiteral("screenpicture.vert"), QStringLiteral("screenpicture.frag"));

    // Slim cylinders are wide lines where the context draws them: not in a forward-compatible
    // context, and only as wide as its range goes.
    GLint contextFlags = 0;
    gl.glGetIntegerv(GL_CONTEXT_FLAGS, &contextFlags);
    GLfloat lineWidths[2] = {1, 1};
    gl.glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, lineWidths);
    MaxLineWidth = (contextFlags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) ? 1 : std::max(lineWidths[1], 1.0f);

    // The quad that thick cylinders and planes are drawn from, as a triangle strip.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    Corners.Create(gl);
    UploadBuffer(gl, GL_ARRAY_BUFFER, Corners, corners, sizeof(corners));
    AtlasTexture.Create(gl);
    Atlas.ResendPictures();
    CreatePass(CameraPass);
    CreatePass(ScreenPass);
    ScreenTexts.Create(gl);
    ScreenPictures.Create(gl, Corners);
    // A new context holds nothing of the scene yet.
    NeedsRebuild = true;
}

void TSceneRenderer::MakeMotionPrograms()
{
    if (!Gl || SpherePointProgram)
        return;
    SpherePointProgram = LoadShaderProgram(QStringLiteral("sphere.vert"), QStringLiteral("sphere.frag"),
                                           QByteArrayLiteral("#define AS_POINT 1\n"));
    SlimThinProgram = LoadShaderProgram(QStringLiteral("slimcylinder.vert"), QStringLiteral("slimcylinder.frag"),
                                        QByteArrayLiteral("#define AS_THIN_LINE 1\n"));
    TurnedTextLineProgram = LoadShaderProgram(QStringLiteral("text.vert"), QStringLiteral("text.frag"),
                                              QByteArrayLiteral("#define AS_LINE 1\n#define TURNED 1\n"));
    TurnedTextQuadProgram = LoadShaderProgram(QStringLiteral("text.vert"), QStringLiteral("text.frag"),
                                              QByteArrayLiteral("#define TURNED 1\n"));
}

void TSceneRenderer::Release()
{
    if (!Gl)
        return;
    ReleasePass(CameraPass);
    ReleasePass(ScreenPass);
    ScreenTexts.Release(*Gl);
    ScreenPictures.Release(*Gl);
    Corners.Release(*Gl);
    AtlasTexture.Release(*Gl);
    SphereProgram.reset();
    SpherePointProgram.reset();
    CylinderProgram.reset();
    SlimLineProgram.reset();
    SlimBandProgram.reset();
    SlimThinProgram.reset();
    MeshProgram.reset();
    PlaneProgram.reset();
    LineProgram.reset();
    TextLineProgram.reset();
    TextQuadProgram.reset();
    TurnedTextLineProgram.reset();
    TurnedTextQuadProgram.reset();
    ScreenTextProgram.reset();
    ScreenPictureProgram.reset();
    Gl = nullptr;
}

TSceneRenderer::TCollected TSceneRenderer::Collect(const TScene& scene)
{
    TCollected same;
    struct TLists {
        std::vector<const TObject3D*> Spheres, Cylinders, Cones, Planes;
        std::vector<const TGrid3D*> Grids;
        std::vector<const TText3D*> Texts;
        std::vector<const TLight*> Lights;
    } lists[2];
    const auto leftOut = [this](const TObject3D& object) {
        for (const TObject3D* ancestor = &object; ancestor; ancestor = ancestor->Parent())
            if (std::find(LeftOut.begin(), LeftOut.end(), ancestor) != LeftOut.end())
                return true;
        return false;
    };
    const auto listsOf = [&](const TObject3D& object) -> TLists* {
        if (!object.VisibleInScene() || (!LeftOut.empty() && leftOut(object)))
            return nullptr;
        return &lists[object.Projection() == TProjection::Screen ? 1 : 0];
    };
    for (int kind = 0; kind < ObjectKindCount; ++kind) {
        for (const TObject3D* object : scene.ObjectsOfKind(TObjectKind(kind))) {
            TLists* target = listsOf(*object);
            if (!target)
                continue;
            switch (object->Kind()) {
            case TObjectKind::Sphere: target->Spheres.push_back(object); break;
            case TObjectKind::Cylinder: target->Cylinders.push_back(object); break;
            case TObjectKind::Cone: target->Cones.push_back(object); break;
            case TObjectKind::Plane: target->Planes.push_back(object); break;
            case TObjectKind::Grid3D: target->Grids.push_back(static_cast<const TGrid3D*>(object)); break;
            case TObjectKind::Text3D: target->Texts.push_back(static_cast<const TText3D*>(object)); break;
            case TObjectKind::Light: target->Lights.push_back(static_cast<const TLight*>(object)); break;
            case TObjectKind::Dummy:
            case TObjectKind::Camera: break;
            }
        }
    }
    Atlas.BeginUse();
    for (TPass* pass : {&CameraPass, &ScreenPass}) {
        pass->Grids.SetInk(Ink);
        pass->Texts.SetInk(Ink);
    }
    ScreenTexts.SetInk(Ink);
    TPass* passes[2] = {&CameraPass, &ScreenPass};
    for (int i = 0; i < 2; ++i) {
        TPass& pass = *passes[i];
        same.Spheres[i] = pass.Spheres.Collect(std::move(lists[i].Spheres));
        same.Cylinders[i] = pass.Cylinders.Collect(std::move(lists[i].Cylinders));
        pass.Cones.Collect(std::move(lists[i].Cones));
        pass.Planes.Collect(std::move(lists[i].Planes));
        pass.Grids.Collect(std::move(lists[i].Grids));
        pass.Lights = std::move(lists[i].Lights);
    }
    // Scene labels are drawn from distances; the screen's texts from pictures Qt paints at their size.
    CameraPass.Texts.Collect(lists[0].Texts, Atlas);
    ScreenTexts.Collect(lists[1].Texts, Atlas);
    Atlas.EndUse();
    CameraPass.Texts.UpdatePictures();
    ++RebuildCount;
    return same;
}

void TSceneRenderer::UploadAtlas()
{
    Gl->glBindTexture(GL_TEXTURE_2D, AtlasTexture.Name());
    Gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Atlas.WritePictures(
        [this](QSize size) {
            Gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.width(), size.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                             nullptr);
            // Scene labels are mostly drawn smaller than their pictures (a label pixel is about
            // half a screen pixel at the usual zoom): there the nearest texel's distance is
            // within half a texel, and llvmpipe fetches one texel instead of four for each of the
            // thousands of labels. Enlarged labels blend.
            Gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            Gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            Gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            Gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            AtlasSize = size;
        },
        [this](int firstRow, const QImage& band) {
            Gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(band.bytesPerLine()));
            Gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, band.width(), band.height(), GL_RED, GL_UNSIGNED_BYTE,
                                band.constBits());
        });
    Gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    Gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

template <typename Work>
void TSceneRenderer::Stage(TFrameStage stage, Work&& work)
{
    const bool timed = FrameStageTiming();
    const auto wallStart = std::chrono::steady_clock::now();
    const double allStart = timed ? ProcessCpuMs() : 0;
    const double cpuStart = ThreadCpuMs();
    work();
    if (timed)
        Gl->glFinish();
    Stages.CpuMs[std::size_t(stage)] += ThreadCpuMs() - cpuStart;
    if (timed) {
        Stages.AllThreadsMs[std::size_t(stage)] += ProcessCpuMs() - allStart;
        Stages.WallMs[std::size_t(stage)] +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    }
}

void TSceneRenderer::DrawPass(TPass& pass, const TPassView& view)
{
    // The batches use the motion programs only when placed in motion, which made them; until
    // then the at-rest programs stand in for them, unused.
    const auto motion = [](const std::unique_ptr<QOpenGLShaderProgram>& program,
                           QOpenGLShaderProgram& atRest) -> QOpenGLShaderProgram& {
        return program ? *program : atRest;
    };
    // Solid objects write depth; their soft edges blend over what is already there.
    Gl->glDepthMask(GL_TRUE);
    // A software rasteriser starts on what it was handed at a flush while this thread goes on with
    // the next batches: the camera pass's spheres and stems are handed over as soon as they are
    // made, and each pixel still sees its fragments in the order they were drawn.
    const bool handOver = &pass == &CameraPass && !Moving;
    Stage(TFrameStage::DrawSpheres, [&] {
        pass.Spheres.Draw(*Gl, *SphereProgram, motion(SpherePointProgram, *SphereProgram), view);
        if (handOver)
            Gl->glFlush();
    });
    Stage(TFrameStage::DrawCylinders, [&] {
        pass.Cylinders.Draw(*Gl, *SlimLineProgram, *SlimBandProgram, motion(SlimThinProgram, *SlimLineProgram),
                            *CylinderProgram, view);
        if (handOver)
            Gl->glFlush();
    });
    Stage(TFrameStage::DrawOthers, [&] {
        pass.Cones.Draw(*Gl, *MeshProgram, view);
        pass.Planes.Draw(*Gl, *PlaneProgram, view);
        // Lines and text are see-through: tested against the solids, hiding nothing themselves.
        Gl->glDepthMask(GL_FALSE);
        pass.Grids.Draw(*Gl, *LineProgram, view);
    });
    // Tidied labels are placed to be read: no sphere in front hides them.
    const bool overSolids = &pass == &CameraPass && Tidy.On;
    if (overSolids)
        Gl->glDisable(GL_DEPTH_TEST);
    Stage(TFrameStage::DrawOthers, [&] { pass.Texts.DrawLeaders(*Gl, *LineProgram, view); });
    Stage(TFrameStage::DrawTexts, [&] {
        pass.Texts.Draw(*Gl, *TextLineProgram, *TextQuadProgram, motion(TurnedTextLineProgram, *TextLineProgram),
                        motion(TurnedTextQuadProgram, *TextQuadProgram), view, AtlasTexture.Name(), AtlasSize);
    });
    if (overSolids)
        Gl->glEnable(GL_DEPTH_TEST);
    Gl->glDepthMask(GL_TRUE);
}

void TSceneRenderer::Render(TScene& scene, const TCamera& camera, QSize size, qreal pixelRatio,
                            TAlphaColor background)
{
    // The marks are read and cleared first: should anything below throw, the scene still asks for
    // the next repaint, and a whole rebuild stays due.
    const unsigned changes = scene.Changes();
    scene.ClearChanges();
    Render(static_cast<const TScene&>(scene), changes, camera, size, pixelRatio, background);
}

void TSceneRenderer::Render(const TScene& scene, unsigned sceneChanges, const TCamera& camera, QSize size,
                            qreal pixelRatio, TAlphaColor background, QSize framebufferPixels)
{
    Q_ASSERT_X(Gl, "TSceneRenderer::Render", "Initialize() must run first");
    Stages = {};
    if (Moving)
        MakeMotionPrograms();
    const double frameCpuStart = ThreadCpuMs();
    if (FrameStageTiming())
        Gl->glFinish(); // what came before the frame is not the frame's
    // Placements depend on the viewport too (what is a pixel wide, where the window's corners
    // are): a frame of another size or scale than the last places everything again.
    const QSize framebuffer = FramebufferPixels(size, pixelRatio, framebufferPixels);
    const bool viewportChanged = size != LastSize || pixelRatio != LastPixelRatio || framebuffer != LastFramebuffer;
    LastSize = size;
    LastPixelRatio = pixelRatio;
    LastFramebuffer = framebuffer;
    // The first frame at rest after frames in motion places everything afresh, as a frame that
    // never moved does.
    const bool afterMotion = PlacedMoving && !Moving;
    const unsigned changes = sceneChanges | (NeedsRebuild ? unsigned(ChangeContent | ChangeTransform) : 0u) |
                             (viewportChanged || afterMotion ? unsigned(ChangeTransform) : 0u);
    // A whole rebuild stays due until this frame's lists and matrices are made: should anything
    // below throw, no batch keeps a list the scene may since have emptied.
    NeedsRebuild = true;
    // A change of content alone over the same spheres and cylinders (new colours, say) leaves their
    // placements as they were: the batches have taken the new colours into them.
    TCollected collected;
    if (changes & ChangeContent)
        Stage(TFrameStage::Collect, [&] { collected = Collect(scene); });
    else
        collected = {{true, true}, {true, true}};
    // Placements made in motion are coarser: a frame that is not quick makes them afresh.
    const bool moved = (changes & ChangeTransform) || PlacedMoving;
    const TPassView cameraView = CameraPassView(camera, size, float(pixelRatio), CameraPass.Lights, framebuffer);
    const TPassView screenView = ScreenPassView(size, float(pixelRatio), ScreenPass.Lights, framebuffer);
    // In motion, what did not move stays on the GPU as it is: the frame changes only the view.
    const bool quick = Moving && QuickMotionFrames() && !(changes & ChangeContent);
    if (changes) {
        Stage(TFrameStage::PlaceSpheres, [&] {
            if (quick) {
                CameraPass.Spheres.PlaceMoving(cameraView);
                ScreenPass.Spheres.PlaceMoving(screenView);
            } else {
                if (moved || !collected.Spheres[0])
                    CameraPass.Spheres.UpdateTransforms(cameraView);
                if (moved || !collected.Spheres[1])
                    ScreenPass.Spheres.UpdateTransforms(screenView);
            }
        });
        Stage(TFrameStage::PlaceCylinders, [&] {
            if (quick) {
                CameraPass.Cylinders.PlaceMoving(cameraView);
                ScreenPass.Cylinders.PlaceMoving(screenView);
            } else {
                if (moved || !collected.Cylinders[0])
                    CameraPass.Cylinders.UpdateTransforms(cameraView);
                if (moved || !collected.Cylinders[1])
                    ScreenPass.Cylinders.UpdateTransforms(screenView);
            }
        });
        PlacedMoving = quick;
        Stage(TFrameStage::PlaceOthers, [&] {
            for (TPass* pass : {&CameraPass, &ScreenPass}) {
                pass->Cones.UpdateTransforms();
                pass->Grids.UpdateTransforms();
                pass->Planes.UpdateTransforms();
            }
        });
        // Tidied or not, labels in motion are turned on the GPU where they turn alike.
        Stage(TFrameStage::PlaceTexts, [&] {
            if (!(quick && CameraPass.Texts.PlaceMoving(cameraView)))
                CameraPass.Texts.UpdateTransforms(cameraView);
        });
        ++TransformUpdateCount;
    }
    NeedsRebuild = false;
    if (Tidy.On || FadesApplied)
        Stage(TFrameStage::TidyLabels, [&] { TidyCameraLabels(cameraView, size, changes); });
    Stage(TFrameStage::Atlas, [&] { UploadAtlas(); });

    // Every piece of state the passes rely on is set here: QPainter may share the context.
    Gl->glViewport(0, 0, framebuffer.width(), framebuffer.height());
    Gl->glDisable(GL_CULL_FACE);
    Gl->glDisable(GL_SCISSOR_TEST);
    Gl->glDisable(GL_STENCIL_TEST);
    Gl->glEnable(GL_DEPTH_TEST);
    Gl->glDepthFunc(GL_LESS);
    Gl->glDepthMask(GL_TRUE);
    Gl->glEnable(GL_BLEND);
    Gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const QVector4D clear = ColorVector(background);
    Gl->glClearColor(clear.x(), clear.y(), clear.z(), clear.w());
    Gl->glClearDepth(1.0);
    Gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawPass(CameraPass, cameraView);
    // Screen objects lie over the scene, untouched by its depth.
    Gl->glClear(GL_DEPTH_BUFFER_BIT);
    DrawPass(ScreenPass, screenView);
    Gl->glDepthMask(GL_FALSE);
    Stage(TFrameStage::DrawOthers, [&] {
        ScreenTexts.Update(screenView);
        ScreenTexts.Draw(*Gl, *ScreenTextProgram, screenView);
        ScreenPictures.Draw(*Gl, *ScreenPictureProgram, scene, framebuffer, pixelRatio, HiddenRight);
    });
    Gl->glDepthMask(GL_TRUE);
    Gl->glDisable(GL_BLEND);
    Stages.FrameCpuMs = ThreadCpuMs() - frameCpuStart;
}

void TSceneRenderer::SetInk(TInk ink)
{
    if (ink == Ink)
        return;
    Ink = ink;
    NeedsRebuild = true;
}

void TSceneRenderer::SetLeftOut(std::vector<const TObject3D*> objects)
{
    LeftOut = std::move(objects);
    NeedsRebuild = true;
}

void TSceneRenderer::SetTidyLabels(TTidyLabelSettings settings)
{
    const bool switchedOn = settings.On && !Tidy.On;
    Tidy = std::move(settings);
    if (switchedOn)
        Placement.Reset();
    // The ranks may have changed (a galaxy selected or hovered): a pass is due.
    MovedSincePlacement = true;
    Placement.SetExcludedTop(Tidy.ExcludedTop);
    if (!SteadyClock.isValid())
        SteadyClock.start();
}

void TSceneRenderer::SetTidyLabels(TTidyLabelSettings settings, const TLabelPlacement& placement)
{
    SetTidyLabels(std::move(settings));
    if (Tidy.On)
        Placement = placement;
}

bool TSceneRenderer::LabelsSettling() const
{
    return Tidy.On && (MovedSincePlacement || Placement.Fading());
}

void TSceneRenderer::TidyCameraLabels(const TPassView& cameraView, QSize size, unsigned changes)
{
    TTextBatch& texts = CameraPass.Texts;
    if (!Tidy.On) {
        texts.ApplyFades(nullptr, cameraView);
        FadesApplied = false;
        return;
    }
    const double now = Tidy.Clock ? Tidy.Clock() : double(SteadyClock.nsecsElapsed()) / 1e6;
    MovedSincePlacement = MovedSincePlacement || changes != 0;
    // A new list of labels or a new window is placed at once; a moving view at most every
    // PassIntervalMs, its labels carried along meanwhile as they were placed.
    const bool newLabels = (changes & ChangeContent) || Placement.Count() != texts.LabelCount();
    const bool pass = newLabels || size != PlacedSize || !Placement.HasPlaced()
                      || (MovedSincePlacement && Placement.PassDue(now));
    if (pass) {
        QElapsedTimer passTime;
        passTime.start();
        texts.LabelCandidates(cameraView, Candidates);
        CandidateTexts.resize(Candidates.size());
        for (std::size_t i = 0; i < Candidates.size(); ++i)
            CandidateTexts[i] = texts.Text(i);
        CandidateRanks.assign(Candidates.size(), Tidy.UnlistedRank);
        if (Tidy.Ranks)
            for (std::size_t i = 0; i < Candidates.size(); ++i)
                if (const auto found = Tidy.Ranks->find(CandidateTexts[i]); found != Tidy.Ranks->end())
                    CandidateRanks[i] = found->second;
        for (std::size_t i = 0; i < Candidates.size(); ++i)
            Candidates[i].Rank = CandidateRanks[i];
        // Labels moved aside keep clear of the spheres where they can.
        SphereSquares.clear();
        if (std::any_of(CandidateRanks.begin(), CandidateRanks.end(),
                        [](TLabelRank rank) { return rank == TLabelRank::Always || rank == TLabelRank::Favoured; }))
            CameraPass.Spheres.ScreenSquares(cameraView, SphereSquares);
        Placement.Place(Candidates, QSizeF(size), now, SphereSquares);
        PlacedSize = size;
        MovedSincePlacement = false;
        ++PlacementCount;
        LastPlacementMs = double(passTime.nsecsElapsed()) / 1e6;
    }
    const bool wasFading = Placement.Fading();
    Placement.Advance(now);
    if (Tidy.Settled)
        Placement.EndFades();
    // A pass may move labels aside without fading any.
    if (changes || pass || wasFading || !FadesApplied)
        texts.ApplyFades(&Placement, cameraView);
    FadesApplied = true;
}

TSceneRenderer::TStatistics TSceneRenderer::Statistics() const
{
    TStatistics statistics;
    statistics.Spheres = CameraPass.Spheres.Count() + ScreenPass.Spheres.Count();
    statistics.Cylinders = CameraPass.Cylinders.Count() + ScreenPass.Cylinders.Count();
    statistics.CylinderLines = CameraPass.Cylinders.LineCount() + ScreenPass.Cylinders.LineCount();
    statistics.CylinderBands = CameraPass.Cylinders.BandCount() + ScreenPass.Cylinders.BandCount();
    statistics.CylinderThinLines = CameraPass.Cylinders.ThinLineCount() + ScreenPass.Cylinders.ThinLineCount();
    statistics.Labels = CameraPass.Texts.LabelCount() + ScreenTexts.LabelCount();
    statistics.LabelsDrawn = CameraPass.Texts.LineCount() + CameraPass.Texts.QuadCount() + ScreenTexts.LabelCount();
    statistics.LabelLines = CameraPass.Texts.LineCount();
    statistics.LabelsTurnedOnGpu = CameraPass.Texts.PlacedOnGpu();
    statistics.SpheresAsPoints = CameraPass.Spheres.DrawnAsPoints();
    statistics.LabelLeaders = CameraPass.Texts.LeaderCount();
    statistics.Rebuilds = RebuildCount;
    statistics.TransformUpdates = TransformUpdateCount;
    statistics.LabelPlacements = PlacementCount;
    statistics.LabelPlacementMs = LastPlacementMs;
    statistics.Stages = Stages;
    statistics.TextureUploads = CameraPass.Planes.TextureUploads() + ScreenPass.Planes.TextureUploads();
    return statistics;
}
