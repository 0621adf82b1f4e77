import '../assets/styles/index.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { installAppearance } from './state/appearance';
import { appRoutes } from './shell/routes';

// theme-boot.js painted the saved mode already; from here the settings keep it applied.
installAppearance();

const router = createBrowserRouter(appRoutes);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RouterProvider router={router} />
  </StrictMode>,
);
